#pragma once
// A yes/no question over an order screen ("¿Desea Cancelar el Pedido?",
// "¿Desea Facturar el Pedido?"): it stays until answered; "Sí" runs the
// action it was asked for, "No" only closes it.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace korvel {

class OrderQuestion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by an order controller")
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    using QObject::QObject;

    bool visible() const { return m_visible; }
    QString text() const { return m_text; }

    void ask(const QString& text, std::function<void()> onYes);
    Q_INVOKABLE void SiBtnClick();
    Q_INVOKABLE void NoBtnClick();

signals:
    void changed();

private:
    bool m_visible = false;
    QString m_text;
    std::function<void()> m_onYes;
};

} // namespace korvel
