// Form-definition text of published properties: the writer.

#include "streaming/Streaming.h"

#include "base/Classes.h"
#include "base/SysUtils.h"
#include "streaming/private/StreamingValues.h"

#include <QSet>
#include <QStringList>

namespace KsPlatform {

using namespace KsStreaming;

namespace {

// An object being written and the path from it to the properties written now: an
// owner may declare the default of a nested object's property ("default:Brush.Style"),
// which then stands before the nested class's own.
struct Owner {
    const QMetaObject* mo;
    QString path;  // "Brush." below a band
};

// The declared default of a property, brought to the written form so that "1",
// "true" or a key name compare equal to what the writer produces. The nearest owner's
// declaration counts first.
std::optional<QString> DefaultOf(const std::vector<Owner>& owners, const QMetaProperty& p)
{
    // The owners from the nearest outwards, then the object's own class (last in the list).
    const QMetaObject* mo = nullptr;
    int index = -1;
    const auto look = [&](const Owner& o) {
        const QByteArray key = QByteArray("default:") + o.path.toLatin1() + p.name();
        mo = o.mo;
        index = mo->indexOfClassInfo(key.constData());
    };
    for (auto it = owners.rbegin() + 1; it < owners.rend() && index < 0; ++it) look(*it);
    if (index < 0) look(owners.back());
    if (index < 0) return std::nullopt;
    const QString declared = QString::fromUtf8(mo->classInfo(index).value());
    try {
        const QVariant value = ConvertValue(p, declared, QString());
        if (std::optional<QString> written = FormatValue(p, value)) return written;
    } catch (const EConvertError&) {
        // Not in the written form (e.g. an unquoted string): compare as given.
    }
    return declared;
}

// The published properties in the order the object wants them written.
std::vector<QMetaProperty> WrittenProperties(const QObject* object)
{
    std::vector<QMetaProperty> properties = PublishedProperties(object->metaObject());
    const auto* streamed = dynamic_cast<const TStreamedObject*>(object);
    if (!streamed) return properties;
    QStringList names;
    for (const QMetaProperty& p : properties) names << QLatin1String(p.name());
    std::vector<QMetaProperty> ordered;
    for (const QString& name : streamed->WriteOrder(names))
        for (const QMetaProperty& p : properties)
            if (QLatin1String(p.name()) == name) ordered.push_back(p);
    return ordered.size() == properties.size() ? ordered : properties;
}

void WriteProperties(const QObject* object, const QString& prefix, std::vector<Owner>& owners, QStringList& lines,
                     QSet<const QObject*>& seen)
{
    seen.insert(object);
    owners.push_back({object->metaObject(), QString()});
    for (const QMetaProperty& p : WrittenProperties(object)) {
        if (!p.isReadable() || !p.isStored()) continue;
        const QString path = prefix + QLatin1String(p.name());
        if (IsObjectProperty(p)) {
            const QObject* nested = NestedObject(object, p);
            if (nested && !seen.contains(nested)) {
                // Paths below the nested object, as its owners see them.
                for (Owner& o : owners) o.path += QLatin1String(p.name()) + QLatin1Char('.');
                WriteProperties(nested, path + QLatin1Char('.'), owners, lines, seen);
                const qsizetype cut = qsizetype(qstrlen(p.name())) + 1;
                for (Owner& o : owners) o.path.chop(cut);
            }
            continue;
        }
        if (!p.isWritable()) continue;
        QVariant value = p.read(object);
        if (const auto* streamed = dynamic_cast<const TStreamedObject*>(object))
            value = streamed->WrittenValue(QLatin1String(p.name()), value);
        const std::optional<QString> written = FormatValue(p, value);
        if (!written) continue;
        if (const std::optional<QString> def = DefaultOf(owners, p); def && *def == *written) continue;
        lines << QStringLiteral("  %1 = %2").arg(path, *written);
    }
    owners.pop_back();
}

}  // namespace

QString WriteComponent(const QObject* root, const QString& name)
{
    QStringList lines;
    lines << QStringLiteral("object %1: %2")
                 .arg(name.isEmpty() ? root->objectName() : name, QString::fromLatin1(root->metaObject()->className()));
    QSet<const QObject*> seen;
    std::vector<Owner> owners;
    WriteProperties(root, QString(), owners, lines, seen);
    lines << QStringLiteral("end");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace KsPlatform
