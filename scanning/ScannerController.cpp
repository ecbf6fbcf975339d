/*
 * Connects scan requests from Handoffs to the frame pipeline, the camera and the still-picture
 * reader, and turns the first decoded text into one codeScanned handoff. start records the target,
 * clears the status and the pipeline's last-code memory, runs the pipeline and shows the overlay.
 * The pipeline's runningChanged starts or stops the camera. stop clears the target, stops the
 * pipeline and hides the overlay. The keyboard hider is a replaceable function, called when a scan
 * starts, again by the single-shot timer, and after a code.
 */
#include "scanning/ScannerController.h"

#include "scanning/ScanTargets.h"
#include "shell/Handoffs.h"
#include "shell/Session.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace korvel {

namespace {

// A plain QCoreApplication has no input method, so without a QGuiApplication nothing is hidden.
void hideOnScreenKeyboard()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::inputMethod()->hide();
}

} // namespace

// A null camera is replaced by platformCamera(), so m_camera is never null afterwards and the
// getters can dereference it freely.
ScannerController::ScannerController(const PageContext& context, std::unique_ptr<CameraFrames> camera, QObject* parent)
    : QObject(parent), m_ctx(context), m_camera(camera ? std::move(camera) : platformCamera()),
      m_hideKeyboard(hideOnScreenKeyboard)
{
    m_timerHideKB.setObjectName(QStringLiteral("TimerHideKB"));
    m_timerHideKB.setSingleShot(true);
    m_timerHideKB.setInterval(kHideKeyboardDelay);
    connect(&m_timerHideKB, &QTimer::timeout, this, &ScannerController::TimerHideKBTimer);

    connect(&m_pipeline, &FramePipeline::decoded, this,
            [this](const QString& text, const QString&) { ConsultarBarcode(text); });
    // The camera streams while the pipeline runs; frames go to the decoder from the camera's thread.
    FramePipeline* pipeline = &m_pipeline;
    // The frame handler holds only the pipeline pointer; it runs on the camera's thread and
    // touches nothing else of this object.
    m_camera->setFrameHandler([pipeline](const QVideoFrame& frame) { pipeline->submitFrame(frame); });
    // This is where the camera is started or stopped, so the camera follows the pipeline's running
    // state; m_camera.get() as context drops the connection if the camera goes first.
    connect(&m_pipeline, &FramePipeline::runningChanged, m_camera.get(), [this](bool running) {
        if (running)
            m_camera->start();
        else
            m_camera->stop();
    });
    connect(m_camera.get(), &CameraFrames::activeChanged, this, &ScannerController::cameraChanged);
    // picturesVisible depends on the camera's error text being non-empty, so an error change
    // notifies both properties.
    connect(m_camera.get(), &CameraFrames::errorTextChanged, this, [this] {
        emit cameraChanged();
        emit picturesVisibleChanged();
    });
    connect(&m_still, &StillImageScanner::busyChanged, this, &ScannerController::busyChanged);
    connect(&m_still, &StillImageScanner::failed, this, &ScannerController::setStatus);

    Handoffs& handoffs = m_ctx.handoffs;
    connect(&handoffs, &Handoffs::scanRequested, this, &ScannerController::start);
    connect(&handoffs, &Handoffs::stopScannerRequested, this, &ScannerController::stop);
    // A session reset closes any scan in progress, exactly like an explicit stop request.
    connect(&m_ctx.session, &Session::reset, this, &ScannerController::stop);
}

ScannerController::~ScannerController()
{
    // The camera and the picture reader follow the pipeline: stop them before it goes.
    m_pipeline.stop();
}

void ScannerController::setPreviewSink(QVideoSink* sink)
{
    if (m_previewSink == sink)
        return;
    m_previewSink = sink;
    m_camera->setPreviewSink(sink);
    emit previewSinkChanged();
}

void ScannerController::start(ScanTarget target)
{
    // A None target would leave nothing to deliver a code to, so the overlay is not opened at all.
    if (target == ScanTarget::None)
        return;
    m_hideKeyboard();
    m_target = target;
    setStatus({});
    setShowPictures(false);
    // Cleared before the pipeline starts, so a remembered code from an earlier scan does not carry
    // into this one.
    m_pipeline.clearLastCode();
    m_pipeline.start(); // the camera follows, or says why it cannot
    setVisible(true);
    // The second keyboard hide fires kHideKeyboardDelay after this one, through TimerHideKBTimer.
    m_timerHideKB.start();
}

void ScannerController::stop()
{
    m_target = ScanTarget::None;
    m_pipeline.stop();
    setVisible(false);
}

void ScannerController::submitFrame(const QImage& frame)
{
    m_pipeline.submitFrame(frame);
}

void ScannerController::ConsultarBarcode(const QString& text)
{
    // Copied before stop(), which resets m_target to None.
    const ScanTarget target = m_target;
    if (target == ScanTarget::None)
        return;
    // Closed before the screens act, so a second code can never follow and
    // whatever the screen opens is not under the overlay.
    stop();
    // For an empty text or a target scanAction does not handle, the action is None: the scanner is
    // still closed, but no code is handed off.
    const ScanAction action = scanAction(target, text);
    if (!action.isNone())
        emit m_ctx.handoffs.codeScanned(target, action.text);
    m_hideKeyboard();
}

void ScannerController::StopCamClick()
{
    stop();
}

void ScannerController::SettingsCamClick()
{
    setShowPictures(!m_showPictures);
}

void ScannerController::AbrirImagen(const QString& pathOrUrl)
{
    setStatus({});
    m_still.decodeFile(pathOrUrl);
}

void ScannerController::PegarBtnClick()
{
    setStatus({});
    m_still.decodeClipboard();
}

void ScannerController::TimerHideKBTimer()
{
    m_hideKeyboard();
}

void ScannerController::setVisible(bool visible)
{
    // The handoff is told on every call, even when the value is unchanged; only visibleChanged is
    // deduplicated.
    m_ctx.handoffs.setScannerVisible(visible);
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

void ScannerController::setShowPictures(bool show)
{
    if (m_showPictures == show)
        return;
    // With a camera error the panel shows anyway, so toggling m_showPictures then changes nothing
    // visible and emits nothing.
    const bool before = picturesVisible();
    m_showPictures = show;
    if (picturesVisible() != before)
        emit picturesVisibleChanged();
}

void ScannerController::setStatus(const QString& text)
{
    if (m_status == text)
        return;
    m_status = text;
    emit statusTextChanged();
}

} // namespace korvel
