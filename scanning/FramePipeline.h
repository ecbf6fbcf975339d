#pragma once
// The scanner: camera frames and chosen pictures go to a ZBar decoder on a
// thread of its own. One frame is decoded at a time and one waits; a frame
// arriving meanwhile replaces the waiting one (the latest wins, the rest are
// dropped). The first code found is delivered once, on the thread that owns
// the pipeline (the UI thread), and the scanner stops.

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVideoFrame>

#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace korvel {

class BarcodeDecoder;
struct DecodedCode;

class FramePipeline : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)

public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;
    // The same text is not delivered again within this time unless the last-code memory was cleared.
    static constexpr int kDuplicateWindowMs = 2000;

    explicit FramePipeline(QObject* parent = nullptr);
    ~FramePipeline() override;

    bool isRunning() const;
    // Starts taking frames; a code found in a frame handed in before is never delivered.
    Q_INVOKABLE void start();
    // Stops taking frames and forgets the waiting one.
    Q_INVOKABLE void stop();
    // Forgets the last delivered code, so the same code can be delivered at once.
    Q_INVOKABLE void clearLastCode();

    // Camera frames, from any thread. Ignored while stopped.
    void submitFrame(const QVideoFrame& frame);
    void submitFrame(const QImage& frame);
    // A picture the user chose (a file, the clipboard): decoded like a frame, but
    // a picture without a code is reported (stillWithoutCode), and the
    // duplicate window does not apply to it. Any thread; ignored while stopped.
    void submitStill(const QImage& picture);

    // For unit testing: the clock of the duplicate window.
    void setClock(Clock clock);

    struct Counters {
        quint64 submitted = 0; // frames taken while running
        quint64 decoded = 0;   // frames the decoder read
        quint64 dropped = 0;   // frames replaced before the decoder read them
    };
    Counters counters() const;

signals:
    // A code was found: its text and ZBar's type name. The pipeline has stopped.
    void decoded(const QString& text, const QString& symbology);
    // A chosen picture held no code; the pipeline keeps running.
    void stillWithoutCode();
    void runningChanged(bool running);

private:
    struct Frame {
        QVideoFrame video;
        QImage image;
        bool still = false;
    };

    void submit(Frame frame);
    void drain();
    void deliver(quint64 generation, const QList<DecodedCode>& codes, bool still);
    void setRunning(bool running);

    mutable QMutex m_mutex;
    // Guarded by m_mutex:
    bool m_running = false;
    quint64 m_generation = 0;
    std::optional<Frame> m_waiting;
    bool m_decoding = false;
    Counters m_counters;

    // Used only on the decoder thread.
    std::unique_ptr<BarcodeDecoder> m_decoder;
    bool m_sharpNext = false; // camera frames take turns with the smoothed and the sharp pass
    QThread* m_thread;
    QObject* m_threadContext;

    // Used only on the owner's thread.
    Clock m_clock;
    QString m_lastText;
    qint64 m_lastTime = 0;
    bool m_hasLast = false;
};

} // namespace korvel
