// Form-definition text of published properties: the writer and the reader.

#include "Streaming.h"

#include "SysUtils.h"

#include <QHash>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>

#include <optional>
#include <vector>

namespace {

// ---- published properties ---------------------------------------------------------

// Properties declared by Qt's own classes (QObject, QWidget, ...) are not published:
// only those of the platform's and the library's classes are.
bool IsQtClass(const QMetaObject* mo) { return mo->className()[0] == 'Q'; }

// Property indexes count from the root class down, and propertyOffset() is the number of inherited
// ones. Walking up from the most derived class, the first offset not above the index marks the
// declaring class: with offsets 0, 1 and 4, index 3 belongs to the middle class.
const QMetaObject* DeclaringClass(const QMetaObject* mo, int index)
{
    for (const QMetaObject* m = mo; m; m = m->superClass())
        if (index >= m->propertyOffset()) return m;
    return nullptr;
}

// Keeps index order, base classes first, which is also the order of the written lines.
std::vector<QMetaProperty> PublishedProperties(const QMetaObject* mo)
{
    std::vector<QMetaProperty> result;
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaObject* declaring = DeclaringClass(mo, i);
        if (!declaring || IsQtClass(declaring)) continue;
        result.push_back(mo->property(i));
    }
    return result;
}

// Names are compared exactly, including case.
std::optional<QMetaProperty> FindPublished(const QMetaObject* mo, const QString& name)
{
    for (const QMetaProperty& p : PublishedProperties(mo))
        if (QLatin1String(p.name()) == name) return p;
    return std::nullopt;
}

bool IsObjectProperty(const QMetaProperty& p) { return p.metaType().flags().testFlag(QMetaType::PointerToQObject); }

// Null when the property currently holds no object; both callers test for that.
QObject* NestedObject(const QObject* owner, const QMetaProperty& p) { return qvariant_cast<QObject*>(p.read(owner)); }

// ---- integers and enumerations ------------------------------------------------------

struct IntegerKind {
    // isUnsigned means something only when integer is true.
    bool integer = false;
    bool isUnsigned = false;
};

// Bool is not an integer here; FormatValue and ConvertValue deal with it before asking.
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
    // Reached by enumerations for which EnumeratorOf finds no key names; they are written and read
    // as plain numbers.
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

// Builds a variant of exactly the property's type by overwriting the storage of a default one. The
// casts keep the low bits, so -1 in one byte is stored as 0xFF and ReadInteger gives -1 again for
// a signed type. There is no range check here; for plain integers ConvertValue calls FitsInteger
// first.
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
    // Shifting a 64-bit one by 64 is undefined, so full-width types are settled before the shifts
    // below. The value is already a qint64, so only its sign can rule it out.
    if (bits >= 64) return !isUnsigned || value >= 0;
    if (isUnsigned) return value >= 0 && value < (qint64(1) << bits);
    // For one byte this accepts -128 to 127; the unsigned line above accepts 0 to 255.
    return value >= -(qint64(1) << (bits - 1)) && value < (qint64(1) << (bits - 1));
}

// The enumerator behind an enumeration or flags property, also for enumerations
// declared in another namespace.
QMetaEnum EnumeratorOf(const QMetaProperty& p)
{
    if (p.isEnumType()) return p.enumerator();
    const QMetaType type = p.metaType();
    // For an object pointer the meta-object is that of the class pointed to, whose enumerators say
    // nothing about this property.
    if (type.flags().testFlag(QMetaType::PointerToQObject)) return {};
    const QMetaObject* mo = type.metaObject();
    if (!mo) return {};
    QByteArray name = type.name();
    // Reduces the type name to the bare enumerator name: "QFlags<Ns::Style>" becomes "Ns::Style"
    // and then "Style". The 8 is the seven characters of the prefix plus the closing bracket.
    if (name.startsWith("QFlags<") && name.endsWith('>')) name = name.mid(7, name.size() - 8);
    if (const qsizetype colon = name.lastIndexOf("::"); colon >= 0) name = name.mid(colon + 2);
    for (int i = 0; i < mo->enumeratorCount(); ++i) {
        const QMetaEnum e = mo->enumerator(i);
        // A flags enumerator carries two names, that of the flags type and that of the enumeration
        // beneath it; either may be what is left of the type name.
        if (name == e.name() || name == e.enumName()) return e;
    }
    return {};
}

// ---- the written form ---------------------------------------------------------------

QString QuoteString(const QString& text)
{
    // The loop would produce nothing for an empty string, and ParseString rejects empty text.
    if (text.isEmpty()) return QStringLiteral("''");
    QString out;
    bool open = false;
    for (const QChar c : text) {
        // Control characters stand outside the quotes as #n, which keeps each value on one line as
        // Parse requires. The text a, line feed, b becomes 'a'#10'b'.
        if (c.unicode() < 32) {
            if (open) out += QLatin1Char('\'');
            open = false;
            out += QLatin1Char('#') + QString::number(c.unicode());
            continue;
        }
        if (!open) out += QLatin1Char('\'');
        open = true;
        // A quote inside a run is doubled, so it's is written 'it''s'.
        if (c == QLatin1Char('\'')) out += QLatin1Char('\'');
        out += c;
    }
    if (open) out += QLatin1Char('\'');
    return out;
}

// Returns nullopt for a type with no text form, and WriteProperties then leaves the property out.
// Enumerations are tested before integers so that key names win over numbers. ConvertValue tests
// the types in the same order and must be changed together with this function.
std::optional<QString> FormatValue(const QMetaProperty& p, const QVariant& value)
{
    const QMetaType type = p.metaType();
    if (type.id() == QMetaType::Bool) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (const QMetaEnum e = EnumeratorOf(p); e.isValid()) {
        const bool isUnsigned = type.flags().testFlag(QMetaType::IsUnsignedEnumeration);
        const qint64 v = ReadInteger(value, isUnsigned);
        if (e.isFlag()) {
            QStringList keys;
            for (int i = 0; i < e.keyCount(); ++i) {
                const int bit = e.value(i);
                // A key covering several bits is listed only when all of them are set. With keys
                // A=1, B=2 and AB=3, the value 3 gives [A,B,AB], which reads back as 3 because the
                // reader combines keys with OR. Zero keys are skipped, so no bits set gives [].
                if (bit != 0 && (v & bit) == bit) keys << QString::fromLatin1(e.key(i));
            }
            return QLatin1Char('[') + keys.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        // A value without a key is written as a number, which ConvertValue accepts for
        // enumerations.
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
    // An empty place leaves the message bare: Parse puts its line number into the message itself,
    // and DefaultOf discards the error.
    throw EConvertError(where.isEmpty() ? what : QStringLiteral("Error reading %1: %2").arg(where, what));
}

// A string literal: quoted runs ('' for a quote) and #n characters, side by side.
std::optional<QString> ParseString(const QString& text)
{
    QString out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (n == 0) return std::nullopt;
    // Each pass consumes one quoted run or one #n. Anything else between the pieces, a space
    // included, makes the whole literal invalid.
    while (i < n) {
        if (text[i] == QLatin1Char('\'')) {
            ++i;
            for (;;) {
                if (i >= n) return std::nullopt;  // unterminated
                if (text[i] == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one quote and the run goes on; a single quote
                    // closes it.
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
            // A # without digits fails in toUInt. The upper limit is what one UTF-16 unit can
            // hold.
            if (!ok || code > 0xFFFF) return std::nullopt;
            out += QChar(char16_t(code));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// Base 10 is fixed, so prefixed forms such as 0x10 are refused. A number too large for 64 bits
// gives nullopt, not a clipped value.
std::optional<qint64> ParseInteger(const QString& text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    if (ok) return v;
    return std::nullopt;
}

// The inverse of FormatValue: turns raw text into a variant the property can take, or raises
// EConvertError through Fail. It touches no object, which lets ReadComponent convert everything
// before it writes anything.
QVariant ConvertValue(const QMetaProperty& p, const QString& raw, const QString& where)
{
    const QMetaType type = p.metaType();
    const QString bad = QStringLiteral("Invalid property value");
    if (type.id() == QMetaType::Bool) {
        if (raw.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QVariant(true);
        if (raw.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QVariant(false);
        Fail(where, bad);
    }
    if (const QMetaEnum e = EnumeratorOf(p); e.isValid()) {
        qint64 value = 0;
        if (e.isFlag()) {
            if (!raw.startsWith(QLatin1Char('[')) || !raw.endsWith(QLatin1Char(']'))) Fail(where, bad);
            // "[]" yields no keys and so the value 0. Spaces around a key are trimmed below, but
            // one unknown key rejects the whole set.
            const QStringList keys = raw.mid(1, raw.size() - 2).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& k : keys) {
                bool ok = false;
                const int bit = e.keyToValue(k.trimmed().toLatin1().constData(), &ok);
                if (!ok) Fail(where, bad);
                value |= bit;
            }
        } else {
            bool ok = false;
            value = e.keyToValue(raw.toLatin1().constData(), &ok);
            if (!ok) {
                const std::optional<qint64> number = ParseInteger(raw);
                if (!number) Fail(where, bad);
                value = *number;
            }
        }
        return MakeInteger(type, value);
    }
    if (const IntegerKind kind = IntegerKindOf(type); kind.integer) {
        const std::optional<qint64> number = ParseInteger(raw);
        // Without the range check MakeInteger would cut the number down: 300 for a one-byte
        // unsigned property would become 44.
        if (!number || !FitsInteger(type, kind.isUnsigned, *number)) Fail(where, bad);
        return MakeInteger(type, *number);
    }
    if (type.id() == QMetaType::Double || type.id() == QMetaType::Float) {
        bool ok = false;
        const double v = raw.toDouble(&ok);
        if (!ok) Fail(where, bad);
        QVariant result(v);
        // A float property gets a variant of its own type, not a double.
        result.convert(type);
        return result;
    }
    const std::optional<QString> text = ParseString(raw);
    if (!text) Fail(where, bad);
    QVariant result(*text);
    // Types that FormatValue wrote through their string conversion come back the same way; one
    // that cannot be made from the string is an error.
    if (type.id() != QMetaType::QString && !result.convert(type)) Fail(where, bad);
    return result;
}

// ---- the writer -----------------------------------------------------------------------

// The declared default of a property, brought to the written form so that "1",
// "true" or a key name compare equal to what the writer produces.
std::optional<QString> DefaultOf(const QMetaObject* mo, const QMetaProperty& p)
{
    // Defaults are class info entries named "default:" plus the property name. The lookup starts
    // at the most derived class, so a subclass can redeclare the default of an inherited property.
    const QByteArray key = QByteArray("default:") + p.name();
    const int index = mo->indexOfClassInfo(key.constData());
    if (index < 0) return std::nullopt;
    const QString declared = QString::fromUtf8(mo->classInfo(index).value());
    try {
        // The round trip evens out spelling: "007" declared for an int property becomes "7", and
        // "TRUE" for a bool becomes "true".
        const QVariant value = ConvertValue(p, declared, QString());
        if (std::optional<QString> written = FormatValue(p, value)) return written;
    } catch (const EConvertError&) {
        // Not in the written form (e.g. an unquoted string): compare as given.
    }
    return declared;
}

// Appends one line per stored property that differs from its default, going depth first into
// nested objects and extending the dotted prefix on the way. All levels share lines and seen.
void WriteProperties(const QObject* object, const QString& prefix, QStringList& lines, QSet<const QObject*>& seen)
{
    // Marked before descending, so a nested object that points back to its owner cannot cause
    // endless recursion. An object reachable through two properties is written under the first
    // only.
    seen.insert(object);
    const QMetaObject* mo = object->metaObject();
    for (const QMetaProperty& p : PublishedProperties(mo)) {
        if (!p.isReadable() || !p.isStored()) continue;
        const QString path = prefix + QLatin1String(p.name());
        if (IsObjectProperty(p)) {
            // Handled before the writable test, because a read-only object property can still lead
            // to writable values inside it.
            const QObject* nested = NestedObject(object, p);
            if (nested && !seen.contains(nested)) WriteProperties(nested, path + QLatin1Char('.'), lines, seen);
            continue;
        }
        // Resolve refuses read-only properties, so writing one would make text that cannot be read
        // back.
        if (!p.isWritable()) continue;
        const std::optional<QString> written = FormatValue(p, p.read(object));
        if (!written) continue;
        // A value left out here is not reset on reading: the target keeps what it has. The text
        // therefore restores the same state only on an object that starts with its declared
        // defaults.
        if (const std::optional<QString> def = DefaultOf(mo, p); def && *def == *written) continue;
        lines << QStringLiteral("  %1 = %2").arg(path, *written);
    }
}

// ---- the reader -----------------------------------------------------------------------

struct Header {
    QString name;
    QString className;
};

// Both parts are still raw text; Resolve gives them meaning.
struct Assignment {
    QString path;
    QString value;
};

struct ParsedText {
    Header header;
    std::vector<Assignment> assignments;
};

// Works line by line through three states and checks only the form of the text, not whether
// classes or properties exist. Blank lines are skipped in every state but still counted, so
// reported line numbers match the text.
ParsedText Parse(const QString& text)
{
    static const QRegularExpression headerLine(
        QStringLiteral("^object\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*:\\s*([A-Za-z_][A-Za-z0-9_:]*)$"));
    static const QRegularExpression assignmentLine(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*)*)\\s*=\\s*(.*)$"));
    ParsedText parsed;
    enum { BeforeHeader, InBody, AfterEnd } state = BeforeHeader;
    int lineNo = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        // Removes the writer's indentation and also the carriage return of a CR LF line end.
        line = line.trimmed();
        if (line.isEmpty()) continue;
        const QString at = QStringLiteral("line %1: ").arg(lineNo);
        switch (state) {
        case BeforeHeader: {
            const QRegularExpressionMatch m = headerLine.match(line);
            if (!m.hasMatch()) Fail(QString(), at + QStringLiteral("'object Name: TClass' expected"));
            parsed.header = {m.captured(1), m.captured(2)};
            state = InBody;
            break;
        }
        case InBody: {
            if (line == QLatin1String("end")) {
                state = AfterEnd;
                break;
            }
            const QRegularExpressionMatch m = assignmentLine.match(line);
            // The pattern lets the value be empty, so that is refused here; an empty string has to
            // be given as ''.
            if (!m.hasMatch() || m.captured(2).isEmpty())
                Fail(QString(), at + QStringLiteral("'Property = Value' or 'end' expected"));
            parsed.assignments.push_back({m.captured(1), m.captured(2).trimmed()});
            break;
        }
        // Fail throws, so control never runs past this case.
        case AfterEnd: Fail(QString(), at + QStringLiteral("text after 'end'"));
        }
    }
    // Reached when the text is empty or holds only blank lines.
    if (state == BeforeHeader) Fail(QString(), QStringLiteral("'object Name: TClass' expected"));
    if (state == InBody) Fail(QString(), QStringLiteral("'end' expected"));
    return parsed;
}

// Accepts the object's own class or a base class, so text written for a base can be read into a
// derived object. A class Ns::TEdit matches both "Ns::TEdit" and "TEdit".
bool IsOfClass(const QObject* root, const QString& className)
{
    for (const QMetaObject* m = root->metaObject(); m; m = m->superClass()) {
        QString name = QString::fromLatin1(m->className());
        if (name == className) return true;
        if (const qsizetype colon = name.lastIndexOf(QLatin1String("::")); colon >= 0 && name.mid(colon + 2) == className)
            return true;
    }
    return false;
}

// One converted value waiting to be applied. The object pointer does not own and is found before
// any write, so a setter must not delete a nested object that a later line assigns to.
struct PlannedWrite {
    QObject* object;
    QMetaProperty property;
    QVariant value;
    QString where;
};

// Follows the dotted path from the root and converts the value for its last part, changing
// nothing. For "Font.Size = 12", Font must be a published object property that is not null, and 12
// is converted to the type of Size in that object.
PlannedWrite Resolve(QObject* root, const QString& rootName, const Assignment& a)
{
    const QString where = rootName + QLatin1Char('.') + a.path;
    const QStringList parts = a.path.split(QLatin1Char('.'));
    QObject* object = root;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<QMetaProperty> p = FindPublished(object->metaObject(), parts[i]);
        if (!p) Fail(where, QStringLiteral("Property %1 does not exist").arg(parts[i]));
        const bool last = i + 1 == parts.size();
        if (!last) {
            QObject* nested = IsObjectProperty(*p) ? NestedObject(object, *p) : nullptr;
            // The message names the part after the dot, since that is what could not be found when
            // this part leads to no object.
            if (!nested) Fail(where, QStringLiteral("Property %1 does not exist").arg(parts[i + 1]));
            object = nested;
            continue;
        }
        if (IsObjectProperty(*p) || !p->isWritable())
            Fail(where, QStringLiteral("Property %1 cannot be assigned").arg(parts[i]));
        return {object, *p, ConvertValue(*p, a.value, where), where};
    }
    // split returns at least one part, so the loop has returned or thrown before this; the line
    // closes the function for the compiler.
    Fail(where, QStringLiteral("Invalid property path"));
}

// Created on the first call, so classes can be registered during static initialisation whatever
// the order of the source files.
QHash<QString, TComponentFactory>& Registry()
{
    static QHash<QString, TComponentFactory> registry;
    return registry;
}

}  // namespace

// The root must not be null. An empty name falls back to the object name, and the result has to be
// a plain identifier for Parse to accept the header again.
QString WriteComponent(const QObject* root, const QString& name)
{
    QStringList lines;
    lines << QStringLiteral("object %1: %2")
                 .arg(name.isEmpty() ? root->objectName() : name, QString::fromLatin1(root->metaObject()->className()));
    QSet<const QObject*> seen;
    WriteProperties(root, QString(), lines, seen);
    lines << QStringLiteral("end");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void ReadComponent(const QString& text, QObject* root)
{
    const ParsedText parsed = Parse(text);
    if (!IsOfClass(root, parsed.header.className))
        Fail(QString(), QStringLiteral("Error reading %1: %2 is not a %3")
                            .arg(parsed.header.name, QString::fromLatin1(root->metaObject()->className()),
                                 parsed.header.className));
    // Everything is resolved and converted before the first value is applied, so
    // that a faulty text leaves the component as it was.
    std::vector<PlannedWrite> writes;
    writes.reserve(parsed.assignments.size());
    for (const Assignment& a : parsed.assignments) writes.push_back(Resolve(root, parsed.header.name, a));

    // The name changes only once every line has been resolved, for the same reason.
    root->setObjectName(parsed.header.name);
    // Values are applied in the order of the text, which matters to setters that depend on one
    // another.
    for (PlannedWrite& w : writes)
        if (!w.property.write(w.object, w.value)) Fail(w.where, QStringLiteral("Invalid property value"));

    const QMetaObject* mo = root->metaObject();
    // Loaded() is optional and found by its exact signature, so it must be known to the
    // meta-object, for instance as a slot. It runs after all values are set and finishes before
    // this function returns.
    const int loaded = mo->indexOfMethod("Loaded()");
    if (loaded >= 0) mo->method(loaded).invoke(root, Qt::DirectConnection);
}

void RegisterComponentClass(const QString& className, TComponentFactory factory)
{
    // Registering a name again replaces the earlier factory.
    Registry().insert(className, std::move(factory));
}

QObject* CreateComponentFromText(const QString& text, QWidget* owner)
{
    const ParsedText parsed = Parse(text);
    const auto it = Registry().constFind(parsed.header.className);
    // The lookup needs the header's exact spelling, namespace included, unlike the check in
    // IsOfClass.
    if (it == Registry().constEnd())
        Fail(QString(), QStringLiteral("Class %1 not found").arg(parsed.header.className));
    // ReadComponent checks the class again, so the factory must make an object of the registered
    // class or one derived from it.
    QObject* component = (*it)(owner);
    try {
        ReadComponent(text, component);
    } catch (...) {
        // Without this a component that failed to load would be left behind, since the caller
        // receives only the exception and no pointer.
        delete component;
        throw;
    }
    return component;
}
