#pragma once
// The camera scanner behind the overlay `LayoutBarCode`, over every page. A
// scan button asks for it with a target (Handoffs::scanRequested): the overlay
// shows, the on-screen keyboard is hidden (and again 300 ms later,
// `TimerHideKB`) and the camera streams into the decoder; where there is no
// camera the overlay offers a picture file or the clipboard instead, read by
// the same decoder. The first code read goes to the screens once, on the UI
// thread, with its target (Handoffs::codeScanned; a delivery or sale folio is
// taken out of a link first); then the scanner stops and the overlay hides.
// Back, a page move or "StopCam" close it without a code.

#include "platform/CameraFrames.h"
#include "scanning/FramePipeline.h"
#include "scanning/StillImageScanner.h"
#include "shell/Codes.h"
#include "shell/PageContext.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace korvel {

class ScannerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    // Why the camera is off ("No se encontró una cámara en este equipo"...); empty while it streams.
    Q_PROPERTY(QString cameraError READ cameraError NOTIFY cameraChanged)
    Q_PROPERTY(bool cameraActive READ cameraActive NOTIFY cameraChanged)
    // The panel that reads a picture file or the clipboard: always without a
    // camera, and on demand ("SettingsCam") with one.
    Q_PROPERTY(bool picturesVisible READ picturesVisible NOTIFY picturesVisibleChanged)
    // A picture is being read.
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    // Why the last picture gave no code; empty otherwise.
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    // The preview's sink (the VideoOutput `Image`).
    Q_PROPERTY(QVideoSink* previewSink READ previewSink WRITE setPreviewSink NOTIFY previewSinkChanged)

public:
    using KeyboardHider = std::function<void()>;

    // `camera`: this device's when null.
    explicit ScannerController(const PageContext& context, std::unique_ptr<CameraFrames> camera = {},
                               QObject* parent = nullptr);
    ~ScannerController() override;

    bool isVisible() const { return m_visible; }
    QString cameraError() const { return m_camera->errorText(); }
    bool cameraActive() const { return m_camera->isActive(); }
    bool picturesVisible() const { return m_showPictures || !m_camera->errorText().isEmpty(); }
    bool isBusy() const { return m_still.isBusy(); }
    QString statusText() const { return m_status; }
    QVideoSink* previewSink() const { return m_previewSink; }
    void setPreviewSink(QVideoSink* sink);

    // The target of the scan in progress; None while closed.
    ScanTarget target() const { return m_target; }

    // Starts a scan for the screen that asked (the screen prepared itself first).
    void start(ScanTarget target);
    // Closes the scanner without a code.
    void stop();

    // A camera frame, from any thread; ignored while the scanner is closed.
    void submitFrame(const QImage& frame);
    // Frames the decoder has read so far.
    quint64 framesDecoded() const { return m_pipeline.counters().decoded; }

    // `ConsultarBarcode`: a decoded text for the scan in progress goes to its
    // screen (a folio out of a link for targets 10 and 11), and the scanner
    // closes. Nothing while no scan is in progress.
    void ConsultarBarcode(const QString& text);

    Q_INVOKABLE void StopCamClick();
    // The overlay's settings button: shows or hides the picture panel.
    Q_INVOKABLE void SettingsCamClick();
    // The picture panel: a picture file (a path or a file: URL) or the clipboard.
    Q_INVOKABLE void AbrirImagen(const QString& pathOrUrl);
    Q_INVOKABLE void PegarBtnClick();

    // `TimerHideKB`, single shot, started with each scan.
    const QTimer& timerHideKB() const { return m_timerHideKB; }
    // For unit testing: what hides the on-screen keyboard.
    void setKeyboardHider(KeyboardHider hider) { m_hideKeyboard = std::move(hider); }

signals:
    void visibleChanged();
    void cameraChanged();
    void picturesVisibleChanged();
    void busyChanged();
    void statusTextChanged();
    void previewSinkChanged();

private:
    void setVisible(bool visible);
    void setShowPictures(bool show);
    void setStatus(const QString& text);
    void TimerHideKBTimer();

    PageContext m_ctx;
    FramePipeline m_pipeline;
    std::unique_ptr<CameraFrames> m_camera;
    StillImageScanner m_still{m_pipeline};
    QTimer m_timerHideKB;
    KeyboardHider m_hideKeyboard;
    QVideoSink* m_previewSink = nullptr;
    ScanTarget m_target = ScanTarget::None;
    bool m_visible = false;
    bool m_showPictures = false;
    QString m_status;
};

} // namespace korvel
