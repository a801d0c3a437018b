// Form-definition text of published properties: the reader and the class registry.

#include "streaming/Streaming.h"

#include "base/Classes.h"
#include "base/SysUtils.h"
#include "streaming/private/StreamingValues.h"

#include <QHash>
#include <QRegularExpression>

#include <vector>

namespace KsPlatform {

using namespace KsStreaming;

namespace {

struct Header {
    QString name;
    QString className;
};

struct Assignment {
    QString path;
    QString value;
};

struct ParsedText {
    Header header;
    std::vector<Assignment> assignments;
};

// Splits the text into header and assignments without looking at any object. The state only moves
// forward, from header to body to end, so a second header or anything but blank lines after "end"
// is refused.
ParsedText Parse(const QString& text)
{
    static const QRegularExpression headerLine(
        QStringLiteral("^object\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*:\\s*([A-Za-z_][A-Za-z0-9_:]*)$"));
    // The path cannot contain "=", so the first one separates it from the value, and a quoted
    // value may hold further ones.
    static const QRegularExpression assignmentLine(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*)*)\\s*=\\s*(.*)$"));
    ParsedText parsed;
    enum { BeforeHeader, InBody, AfterEnd } state = BeforeHeader;
    int lineNo = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Blank lines are counted too, so the number in a message matches the text as the user
        // sees it.
        ++lineNo;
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
            // An empty right-hand side is an error; an empty string has to be written as ''.
            if (!m.hasMatch() || m.captured(2).isEmpty())
                Fail(QString(), at + QStringLiteral("'Property = Value' or 'end' expected"));
            parsed.assignments.push_back({m.captured(1), m.captured(2).trimmed()});
            break;
        }
        case AfterEnd: Fail(QString(), at + QStringLiteral("text after 'end'"));
        }
    }
    if (state == BeforeHeader) Fail(QString(), QStringLiteral("'object Name: TClass' expected"));
    if (state == InBody) Fail(QString(), QStringLiteral("'end' expected"));
    return parsed;
}

// Accepts the object's own class or any base class, so text stored for a base can be read into a
// derived object.
bool IsOfClass(const QObject* root, const QString& className)
{
    for (const QMetaObject* m = root->metaObject(); m; m = m->superClass()) {
        QString name = QString::fromLatin1(m->className());
        if (name == className) return true;
        // The header may leave out the namespace: "TKsPreview" also matches a class named
        // "Ns::TKsPreview".
        if (const qsizetype colon = name.lastIndexOf(QLatin1String("::")); colon >= 0 && name.mid(colon + 2) == className)
            return true;
    }
    return false;
}

// One assignment, resolved and converted but not yet applied. The object is looked up before the
// first write and used during the writes and the roll-back, so it has to stay alive for the whole
// read.
struct PlannedWrite {
    QObject* object;
    QMetaProperty property;
    QVariant value;
    QString where;
    // The objects along the path, from the root to object, and the path's names.
    std::vector<QObject*> chain;
    QStringList parts;
};

// Walks the dotted path from the root: every part but the last must lead to an existing nested
// object, and the last must be a writable plain property. Changes nothing; every failure raises.
PlannedWrite Resolve(QObject* root, const QString& rootName, const Assignment& a)
{
    const QString where = rootName + QLatin1Char('.') + a.path;
    const QStringList parts = a.path.split(QLatin1Char('.'));
    QObject* object = root;
    std::vector<QObject*> chain;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        chain.push_back(object);
        const std::optional<QMetaProperty> p = FindPublished(object->metaObject(), parts[i]);
        if (!p) Fail(where, QStringLiteral("Property %1 does not exist").arg(parts[i]));
        const bool last = i + 1 == parts.size();
        if (!last) {
            QObject* nested = IsObjectProperty(*p) ? NestedObject(object, *p) : nullptr;
            // A null nested object is reported like a missing one, by the name of the part that
            // was to be found inside it.
            if (!nested) Fail(where, QStringLiteral("Property %1 does not exist").arg(parts[i + 1]));
            object = nested;
            continue;
        }
        if (IsObjectProperty(*p) || !p->isWritable())
            Fail(where, QStringLiteral("Property %1 cannot be assigned").arg(parts[i]));
        return {object, *p, ConvertValue(*p, a.value, where), where, std::move(chain), parts};
    }
    Fail(where, QStringLiteral("Invalid property path"));
}

// Created on first use, so classes can be registered from static initializers whatever order those
// run in.
QHash<QString, TComponentFactory>& Registry()
{
    static QHash<QString, TComponentFactory> registry;
    return registry;
}

}  // namespace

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

    // Every value is checked against what its setter accepts before any is applied:
    // by the object that holds it, then by each object above it on the path (an owner
    // may know what its nested settings can be), with the path as seen from there.
    for (const PlannedWrite& w : writes) {
        // For "Header.Font.Size" the chain holds the root, the header and the font. The font is
        // asked about "Size", then the header about "Font.Size", then the root about
        // "Header.Font.Size". Objects that are not TStreamedObject are passed over.
        for (size_t i = w.chain.size(); i-- > 0;) {
            const auto* checked = dynamic_cast<const TStreamedObject*>(w.chain[i]);
            if (!checked) continue;
            try {
                checked->CheckProperty(w.parts.mid(qsizetype(i)).join(QLatin1Char('.')), w.value);
            } catch (const Exception& error) {
                Fail(w.where, error.Message());
            }
        }
    }

    // Values that depend on each other can still fail together: what was applied is
    // then put back, last first, and the read raises.
    struct Applied {
        QObject* object;
        QMetaProperty property;
        QVariant previous;
    };
    // Holds only completed writes, in the order they were made.
    std::vector<Applied> applied;
    const auto rollBack = [&] {
        // Going backwards matters when a property is assigned twice: from 10 to 20 to 30 the saved
        // values are 10 and 20, and restoring 20 and then 10 ends at the start value. A setter
        // that throws here must not stop the remaining values from being restored.
        for (auto it = applied.rbegin(); it != applied.rend(); ++it) {
            try {
                it->property.write(it->object, it->previous);
            } catch (const std::exception&) {
            }
        }
    };
    const QString previousName = root->objectName();
    root->setObjectName(parsed.header.name);
    for (PlannedWrite& w : writes) {
        // Read just before its own write, since an earlier assignment may already have changed
        // this property.
        const QVariant previous = w.property.read(w.object);
        bool written = false;
        try {
            written = w.property.write(w.object, w.value);
        } catch (const Exception& error) {
            rollBack();
            root->setObjectName(previousName);
            Fail(w.where, error.Message());
        }
        if (!written) {
            rollBack();
            root->setObjectName(previousName);
            Fail(w.where, QStringLiteral("Invalid property value"));
        }
        applied.push_back({w.object, w.property, previous});
    }

    const QMetaObject* mo = root->metaObject();
    // Found only if declared as a slot or invokable without parameters; otherwise the index is -1
    // and the step is skipped.
    const int loaded = mo->indexOfMethod("Loaded()");
    if (loaded >= 0) {
        try {
            // The direct connection runs the method inside this call, while the saved values are
            // still there to be restored if it throws.
            mo->method(loaded).invoke(root, Qt::DirectConnection);
        } catch (...) {
            rollBack();
            root->setObjectName(previousName);
            // Passed on unchanged, whereas a setter's exception is turned into an EConvertError
            // with the property's path.
            throw;
        }
    }
}

void RegisterComponentClass(const QString& className, TComponentFactory factory)
{
    // Registering a name again replaces the earlier factory.
    Registry().insert(className, std::move(factory));
}

// The text is parsed here only to learn the class, before anything is created; ReadComponent then
// parses it again. The class must be written exactly as it was registered, because this lookup,
// unlike IsOfClass, does not try the name without its namespace.
QObject* CreateComponentFromText(const QString& text, QWidget* owner)
{
    const ParsedText parsed = Parse(text);
    const auto it = Registry().constFind(parsed.header.className);
    if (it == Registry().constEnd())
        Fail(QString(), QStringLiteral("Class %1 not found").arg(parsed.header.className));
    QObject* component = (*it)(owner);
    try {
        ReadComponent(text, component);
    } catch (...) {
        // Deleting a QObject also takes it out of its parent's children, so an owner is not left
        // with a dangling child.
        delete component;
        throw;
    }
    return component;
}

}  // namespace KsPlatform
