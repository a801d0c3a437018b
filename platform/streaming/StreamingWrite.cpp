// Form-definition text of published properties: the writer.

#include "streaming/Streaming.h"

#include "base/SysUtils.h"
#include "streaming/private/StreamingValues.h"

#include <QSet>
#include <QStringList>

namespace KsPlatform {

using namespace KsStreaming;

namespace {

// The declared default of a property, brought to the written form so that "1",
// "true" or a key name compare equal to what the writer produces.
std::optional<QString> DefaultOf(const QMetaObject* mo, const QMetaProperty& p)
{
    const QByteArray key = QByteArray("default:") + p.name();
    const int index = mo->indexOfClassInfo(key.constData());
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

void WriteProperties(const QObject* object, const QString& prefix, QStringList& lines, QSet<const QObject*>& seen)
{
    seen.insert(object);
    const QMetaObject* mo = object->metaObject();
    for (const QMetaProperty& p : PublishedProperties(mo)) {
        if (!p.isReadable() || !p.isStored()) continue;
        const QString path = prefix + QLatin1String(p.name());
        if (IsObjectProperty(p)) {
            const QObject* nested = NestedObject(object, p);
            if (nested && !seen.contains(nested)) WriteProperties(nested, path + QLatin1Char('.'), lines, seen);
            continue;
        }
        if (!p.isWritable()) continue;
        const std::optional<QString> written = FormatValue(p, p.read(object));
        if (!written) continue;
        if (const std::optional<QString> def = DefaultOf(mo, p); def && *def == *written) continue;
        lines << QStringLiteral("  %1 = %2").arg(path, *written);
    }
}

}  // namespace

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

}  // namespace KsPlatform
