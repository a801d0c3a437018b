#pragma once
// Streaming of published properties as form-definition text:
//
//   object Preview1: TKsPreview
//     GutterWidth = 30
//     Header.Font.Size = 10
//     Orientation = ksLandscape
//   end
//
// Published properties are the Q_PROPERTYs of the platform's and the library's
// classes (not those of Qt's own classes, QObject, QWidget, ...), in Qt's order:
// base-class properties first, then each class's in declaration order. A property with a
// declared default (class info "default:<Name>") is written only when its value
// differs; one without a default is always written; STORED false is never written.
// Enumerations are written by value name, strings quoted, nested settings objects
// (QObject* properties) as dotted paths.

#include "KsPlatformExport.h"
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

namespace KsPlatform {

// Writes root's published properties.
KS_PLATFORM_EXPORT QString WriteComponent(const QObject* root, const QString& name);

// Applies stored values in declaration order (the order of the text as written by
// WriteComponent), then calls the Loaded() invokable of the root once, if it has one.
// Raises EConvertError on malformed text or an unknown property.
KS_PLATFORM_EXPORT void ReadComponent(const QString& text, QObject* root);

// Creates a control of a registered class from its stored text and reads it.
using TComponentFactory = std::function<QObject*(QWidget* owner)>;
KS_PLATFORM_EXPORT void RegisterComponentClass(const QString& className, TComponentFactory factory);
// Raises EConvertError for a class that is not registered or a faulty text (the
// half-made component is deleted then).
KS_PLATFORM_EXPORT QObject* CreateComponentFromText(const QString& text, QWidget* owner);

template <class T>
void RegisterComponentClass()
{
    RegisterComponentClass(QString::fromLatin1(T::staticMetaObject.className()),
                           [](QWidget* owner) -> QObject* { return new T(owner); });
}

}  // namespace KsPlatform
