#pragma once
// The white pad `Firma` the customer signs on: pointer or finger moves go to
// the signature it shows, which it paints in dark blue.

#include "deliveries/Signature.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class SignaturePad : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvel::Signature* signature READ signature WRITE setSignature NOTIFY signatureChanged)

public:
    explicit SignaturePad(QQuickItem* parent = nullptr);

    Signature* signature() const { return m_signature; }
    void setSignature(Signature* signature);

    void paint(QPainter* painter) override;

signals:
    void signatureChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    QPointer<Signature> m_signature;
    QPointF m_last;
};

} // namespace korvel
