#pragma once
// The signature captured on the delivery pad (`Signature`): the points in
// capture order, each the start, a continuation or the end of a stroke.
// Moves of 8 units or less are not kept; the release point always is.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace korvel {

struct TSigCapRec {
    enum State : quint8 { Start = 0, Continue = 1, End = 2 };
    QPointF CurPos; // pad coordinates (kept as two 32-bit floats)
    quint8 PosState = Start;
    bool operator==(const TSigCapRec&) const = default;
};

using SignaturePoints = QList<TSigCapRec>;

// Opaque dark blue, 2 units wide.
inline const QColor kSignatureInk = QColor::fromRgba(0xFF00008B);

// Draws the strokes: a start point begins a stroke, a continuation draws to
// the point and moves on, an end point draws to the point and stays. An end
// point with no stroke open (a tap) draws nothing. Nothing below 2 points.
void paintSignature(QPainter& painter, const SignaturePoints& points);
// The pad as shown: white, with the strokes; `scale` maps pad units to pixels.
QImage signatureImage(const SignaturePoints& points, const QSize& padSize, qreal scale = 1.0);
// The same encoded as JPEG (the platform's default quality).
QByteArray signatureJpeg(const SignaturePoints& points, const QSize& padSize, qreal scale = 1.0);

class Signature : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the delivery")
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    static constexpr qreal kMinStep = 8;
    // A signature beyond this many points keeps only its stroke ends.
    static constexpr int kMaxPoints = 20000;

    explicit Signature(QObject* parent = nullptr) : QObject(parent) {}

    const SignaturePoints& points() const { return m_points; }
    int count() const { return int(m_points.size()); }
    bool drawing() const { return m_androidButton; }

    // `FirmaMouseMove` with the button down, `FirmaMouseUp`.
    void FirmaMouseMove(QPointF at);
    void FirmaMouseUp(QPointF at);
    // Empties the signature (`Button1Click`, entering the screen).
    Q_INVOKABLE void clear();

signals:
    void changed();

private:
    void AddPoint(QPointF at, quint8 state);

    SignaturePoints m_points;
    bool m_androidButton = false; // a stroke is being drawn
};

} // namespace korvel
