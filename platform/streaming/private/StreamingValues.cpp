// Published properties and their values in the written form: formatting and conversion.

#include "streaming/private/StreamingValues.h"

#include "base/SysUtils.h"

#include <QMetaEnum>
#include <QStringList>

#include <climits>

namespace KsPlatform {

namespace {

// ---- published properties ---------------------------------------------------------

// Properties declared by Qt's own classes (QObject, QWidget, ...) are not published:
// only those of the platform's and the library's classes are.
bool IsQtClass(const QMetaObject* mo) { return mo->className()[0] == 'Q'; }

// Property indexes run through the whole hierarchy, base classes first, and propertyOffset is the
// first index of a class's own. With offsets 0, 3 and 5, index 4 belongs to the middle class: 4 is
// below 5 but not below 3.
const QMetaObject* DeclaringClass(const QMetaObject* mo, int index)
{
    for (const QMetaObject* m = mo; m; m = m->superClass())
        if (index >= m->propertyOffset()) return m;
    return nullptr;
}

// ---- integers and enumerations ------------------------------------------------------

struct IntegerKind {
    bool integer = false;
    bool isUnsigned = false;
};

IntegerKind IntegerKindOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long: return {true, false};
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong: return {true, true};
    default: break;
    }
    // Enumerations have type ids of their own, which the switch cannot list, so the type's flags
    // decide for them.
    if (type.flags().testFlag(QMetaType::IsEnumeration))
        return {true, type.flags().testFlag(QMetaType::IsUnsignedEnumeration)};
    return {};
}

// The value of an integer, enumeration or flags variant, read from its storage so
// that enumerations of any underlying size work.
qint64 ReadInteger(const QVariant& value, bool isUnsigned)
{
    const void* data = value.constData();
    switch (value.metaType().sizeOf()) {
    // The signedness decides how a narrow value widens: the byte 0xFF becomes 255 when unsigned
    // and -1 when signed.
    case 1: return isUnsigned ? qint64(*static_cast<const uint8_t*>(data)) : qint64(*static_cast<const int8_t*>(data));
    case 2: return isUnsigned ? qint64(*static_cast<const uint16_t*>(data)) : qint64(*static_cast<const int16_t*>(data));
    case 4: return isUnsigned ? qint64(*static_cast<const uint32_t*>(data)) : qint64(*static_cast<const int32_t*>(data));
    default: return *static_cast<const int64_t*>(data);
    }
}

// The counterpart of ReadInteger: builds a variant of exactly the given type and fills its
// storage. Only the low bits are kept, so the value must have passed FitsInteger first. The
// unsigned casts do not harm negative values: -1 in one byte is stored as 0xFF and reads back as
// -1 from a signed type.
QVariant MakeInteger(QMetaType type, qint64 value)
{
    QVariant result(type);
    void* data = result.data();
    switch (type.sizeOf()) {
    case 1: *static_cast<uint8_t*>(data) = uint8_t(value); break;
    case 2: *static_cast<uint16_t*>(data) = uint16_t(value); break;
    case 4: *static_cast<uint32_t*>(data) = uint32_t(value); break;
    default: *static_cast<int64_t*>(data) = value; break;
    }
    return result;
}

bool FitsInteger(QMetaType type, bool isUnsigned, qint64 value)
{
    const int bits = int(type.sizeOf()) * 8;
    // Shifting by 64 would be undefined, and a qint64 is already within a signed 64-bit range;
    // only a negative value for an unsigned type has to be refused.
    if (bits >= 64) return !isUnsigned || value >= 0;
    if (isUnsigned) return value >= 0 && value < (qint64(1) << bits);
    // For 16 bits this allows -32768 to 32767; the unsigned case above allows 0 to 65535.
    return value >= -(qint64(1) << (bits - 1)) && value < (qint64(1) << (bits - 1));
}

// The enumerator behind an enumeration or flags property, also for enumerations
// declared in another namespace.
QMetaEnum EnumeratorOf(const QMetaProperty& p)
{
    if (p.isEnumType()) return p.enumerator();
    const QMetaType type = p.metaType();
    // The meta-object of a pointer type describes the class pointed to, whose enumerators say
    // nothing about this property.
    if (type.flags().testFlag(QMetaType::PointerToQObject)) return {};
    const QMetaObject* mo = type.metaObject();
    if (!mo) return {};
    QByteArray name = type.name();
    // Seven characters go in front and one at the end: "QFlags<Ns::Style>" has 17, so 9 are kept,
    // "Ns::Style", and the next step leaves "Style".
    if (name.startsWith("QFlags<") && name.endsWith('>')) name = name.mid(7, name.size() - 8);
    if (const qsizetype colon = name.lastIndexOf("::"); colon >= 0) name = name.mid(colon + 2);
    for (int i = 0; i < mo->enumeratorCount(); ++i) {
        const QMetaEnum e = mo->enumerator(i);
        // A flags enumerator may carry two names, that of the flags type and that of the
        // enumeration beneath it; either may be the one in the type's name.
        if (name == e.name() || name == e.enumName()) return e;
    }
    return {};
}

// ---- the written form ---------------------------------------------------------------

QString QuoteString(const QString& text)
{
    // Never written as nothing at all, because the reader refuses an assignment with an empty
    // value.
    if (text.isEmpty()) return QStringLiteral("''");
    QString out;
    bool open = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate without its partner is no character of its own: written as its
        // number, so that text encoded to bytes (UTF-8) keeps it.
        const bool paired = c.isHighSurrogate() ? i + 1 < text.size() && text[i + 1].isLowSurrogate()
                            : c.isLowSurrogate() ? i > 0 && text[i - 1].isHighSurrogate()
                                                 : true;
        // Control characters leave the quotes and become numbers, which also keeps line breaks out
        // of a text that is read line by line. A tab between A and B gives 'A'#9'B'. A digit after
        // the tab cannot run into the number, since it opens a new quoted run: #9'5'.
        if (c.unicode() < 32 || !paired) {
            if (open) out += QLatin1Char('\'');
            open = false;
            out += QLatin1Char('#') + QString::number(c.unicode());
            continue;
        }
        if (!open) out += QLatin1Char('\'');
        open = true;
        if (c == QLatin1Char('\'')) out += QLatin1Char('\'');
        out += c;
    }
    if (open) out += QLatin1Char('\'');
    return out;
}

// ---- reading values -------------------------------------------------------------------

// A string literal: quoted runs ('' for a quote) and #n characters, side by side.
std::optional<QString> ParseString(const QString& text)
{
    QString out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (n == 0) return std::nullopt;
    while (i < n) {
        if (text[i] == QLatin1Char('\'')) {
            ++i;
            for (;;) {
                if (i >= n) return std::nullopt;  // unterminated
                if (text[i] == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one and the run goes on; a single one closes
                    // it. So 'it''s' reads as it's.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += text[i++];
            }
        } else if (text[i] == QLatin1Char('#')) {
            const qsizetype start = ++i;
            while (i < n && text[i].isDigit()) ++i;
            bool ok = false;
            const uint code = text.mid(start, i - start).toUInt(&ok);
            // A number is one UTF-16 unit, hence the limit; "#" without digits fails the
            // conversion and is refused as well.
            if (!ok || code > 0xFFFF) return std::nullopt;
            out += QChar(char16_t(code));
        } else {
            // Text outside quotes is no string literal, blanks between two runs included.
            return std::nullopt;
        }
    }
    return out;
}

std::optional<qint64> ParseInteger(const QString& text)
{
    bool ok = false;
    // Base 10 is fixed: "010" is ten, and "0x10" is refused.
    const qint64 v = text.toLongLong(&ok, 10);
    if (ok) return v;
    return std::nullopt;
}

}  // namespace

namespace KsStreaming {

// ---- published properties ---------------------------------------------------------

std::vector<QMetaProperty> PublishedProperties(const QMetaObject* mo)
{
    std::vector<QMetaProperty> result;
    // The count includes inherited properties, and their indexes come first; this gives the
    // base-first order in which properties are written.
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaObject* declaring = DeclaringClass(mo, i);
        if (!declaring || IsQtClass(declaring)) continue;
        result.push_back(mo->property(i));
    }
    return result;
}

std::optional<QMetaProperty> FindPublished(const QMetaObject* mo, const QString& name)
{
    for (const QMetaProperty& p : PublishedProperties(mo))
        if (QLatin1String(p.name()) == name) return p;
    return std::nullopt;
}

bool IsObjectProperty(const QMetaProperty& p) { return p.metaType().flags().testFlag(QMetaType::PointerToQObject); }

// Yields null when the property holds no object. The writer then skips the property, and the
// reader reports the path below it as not existing.
QObject* NestedObject(const QObject* owner, const QMetaProperty& p) { return qvariant_cast<QObject*>(p.read(owner)); }

// ---- the written form ---------------------------------------------------------------

std::optional<QString> FormatValue(const QMetaProperty& p, const QVariant& value)
{
    // The order of the cases matters: enumerations are tried before plain integers so that they
    // are written by name. A type that fits no case and has no string conversion gives nullopt,
    // and the writer leaves the property out.
    const QMetaType type = p.metaType();
    if (type.id() == QMetaType::Bool) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (const QMetaEnum e = EnumeratorOf(p); e.isValid()) {
        const bool isUnsigned = type.flags().testFlag(QMetaType::IsUnsignedEnumeration);
        const qint64 v = ReadInteger(value, isUnsigned);
        if (e.isFlag()) {
            QStringList keys;
            for (int i = 0; i < e.keyCount(); ++i) {
                const int bit = e.value(i);
                // A key of value 0 would match every value, so it is skipped, and no flags at all
                // is written as []. A key that combines others is listed beside them: with keys of
                // 1, 2 and 3, the value 3 names all three, and reading them back by "or" gives 3
                // again.
                if (bit != 0 && (v & bit) == bit) keys << QString::fromLatin1(e.key(i));
            }
            return QLatin1Char('[') + keys.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        if (const char* key = e.valueToKey(int(v))) return QString::fromLatin1(key);
        return QString::number(v);
    }
    if (const IntegerKind kind = IntegerKindOf(type); kind.integer)
        return QString::number(ReadInteger(value, kind.isUnsigned));
    if (type.id() == QMetaType::Double || type.id() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 17);
    if (type.id() == QMetaType::QString) return QuoteString(value.toString());
    if (value.canConvert<QString>()) return QuoteString(value.toString());
    return std::nullopt;
}

// ---- reading values -------------------------------------------------------------------

[[noreturn]] void Fail(const QString& where, const QString& what)
{
    // Does not return, so callers can go on as if their check had passed. Without a place the
    // message stands alone, as for errors in the text as a whole.
    throw EConvertError(where.isEmpty() ? what : QStringLiteral("Error reading %1: %2").arg(where, what));
}

// The way back from FormatValue, with the cases in the same order. The result carries the
// property's own type, and anything that does not fit it raises; the place is used only for the
// message.
QVariant ConvertValue(const QMetaProperty& p, const QString& raw, const QString& where)
{
    const QMetaType type = p.metaType();
    const QString bad = QStringLiteral("Invalid property value");
    if (type.id() == QMetaType::Bool) {
        // Only the two boolean words ignore case; enumeration keys have to match exactly.
        if (raw.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QVariant(true);
        if (raw.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QVariant(false);
        Fail(where, bad);
    }
    if (const QMetaEnum e = EnumeratorOf(p); e.isValid()) {
        qint64 value = 0;
        if (e.isFlag()) {
            if (!raw.startsWith(QLatin1Char('[')) || !raw.endsWith(QLatin1Char(']'))) Fail(where, bad);
            // Empty parts are dropped, so [] gives 0. With A as 1 and B as 4, [A,B] gives 5, and
            // the blanks in "[A, B]" are trimmed key by key.
            const QStringList keys = raw.mid(1, raw.size() - 2).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& k : keys) {
                bool ok = false;
                const int bit = e.keyToValue(k.trimmed().toLatin1().constData(), &ok);
                if (!ok) Fail(where, bad);
                value |= bit;
            }
        } else {
            // A value name, or the number of one of the values: nothing else.
            bool ok = false;
            value = e.keyToValue(raw.toLatin1().constData(), &ok);
            if (!ok) {
                const std::optional<qint64> number = ParseInteger(raw);
                // The range is checked before the cast: 4294967297 would otherwise wrap to 1 and
                // pass as the value with that number.
                if (!number || *number < INT_MIN || *number > INT_MAX || !e.valueToKey(int(*number)))
                    Fail(where, QStringLiteral("%1 is not a value of %2").arg(raw, QLatin1String(e.enumName())));
                value = *number;
            }
        }
        const IntegerKind kind = IntegerKindOf(type);
        // Key values are ints, but the enumeration may be stored in fewer bytes, so the value is
        // measured against the real size before it is stored.
        if (!FitsInteger(type, kind.isUnsigned, value)) Fail(where, bad);
        return MakeInteger(type, value);
    }
    if (const IntegerKind kind = IntegerKindOf(type); kind.integer) {
        const std::optional<qint64> number = ParseInteger(raw);
        // For an unsigned one-byte property 255 is accepted, while 256 and -1 raise instead of
        // wrapping.
        if (!number || !FitsInteger(type, kind.isUnsigned, *number)) Fail(where, bad);
        return MakeInteger(type, *number);
    }
    if (type.id() == QMetaType::Double || type.id() == QMetaType::Float) {
        bool ok = false;
        const double v = raw.toDouble(&ok);
        if (!ok) Fail(where, bad);
        QVariant result(v);
        // Narrows the parsed double for a float property, so that the variant has the property's
        // type.
        result.convert(type);
        return result;
    }
    // All other types are read from a string literal and then converted by QVariant, so their
    // values need quotes in the text too.
    const std::optional<QString> text = ParseString(raw);
    if (!text) Fail(where, bad);
    QVariant result(*text);
    if (type.id() != QMetaType::QString && !result.convert(type)) Fail(where, bad);
    return result;
}

}  // namespace KsStreaming

}  // namespace KsPlatform
