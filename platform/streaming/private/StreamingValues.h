#pragma once
// Internal to the platform layer: the published properties of an object and their
// values in the written form, shared by the streaming writer and reader.

#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace KsPlatform {

namespace KsStreaming {

// The published properties of a class, in Qt's order (those declared by Qt's own
// classes left out).
std::vector<QMetaProperty> PublishedProperties(const QMetaObject* mo);
std::optional<QMetaProperty> FindPublished(const QMetaObject* mo, const QString& name);
bool IsObjectProperty(const QMetaProperty& p);
QObject* NestedObject(const QObject* owner, const QMetaProperty& p);

// Raises EConvertError, saying where (a property path) when given.
[[noreturn]] void Fail(const QString& where, const QString& what);

// A property value in the written form, or nothing for a type that is not written.
std::optional<QString> FormatValue(const QMetaProperty& p, const QVariant& value);
// A value in the written form converted to the property's type; raises EConvertError.
QVariant ConvertValue(const QMetaProperty& p, const QString& raw, const QString& where);

}  // namespace KsStreaming

}  // namespace KsPlatform
