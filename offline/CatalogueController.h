#pragma once
// "Actualizar catálogo": downloads the local catalogue in the background
// with a progress bar and a count ("Productos 12,000 de 20,000") that the
// window shows under the header, and a "Cancelar" that keeps the previous
// catalogue. The download has a proxy of its own (its own connection and
// limits), so a long download never holds up the searches of the screens.

#include "offline/CatalogueDownload.h"
#include "offline/OfflineCatalogue.h"
#include "shell/PageContext.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

class QThread;

namespace korvel {

class Ikorvel;

class CatalogueController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    // 0 to 1; below 0 while the size is not known yet.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    // The answer size a download accepts: a catalogue of tens of thousands
    // of products is larger than the screens' limit.
    static constexpr qint64 kMaxAnswerBytes = qint64(256) << 20;

    CatalogueController(const PageContext& context, LocalDatabase db, QObject* parent = nullptr);
    ~CatalogueController() override;

    bool downloading() const { return m_thread != nullptr; }
    QString progressText() const { return m_progressText; }
    double progress() const { return m_progress; }

    // What the searches read offline.
    const OfflineCatalogue& catalogue() const { return m_catalogue; }

    // Starts a download unless one runs.
    Q_INVOKABLE void ActualizarCatalogoBtnClick();
    // After a login: the download, when the setting "CatalogoAuto" is on and
    // the user's catalogue is missing or more than a day old.
    void afterLogin();
    // Stops the download; the previous catalogue stays.
    Q_INVOKABLE void CancelarDescargaBtnClick();
    // Waits (processing events) until no download runs; for tests.
    bool waitIdle(int timeoutMs);

    // "Productos 12,000 de 20,000", "Descargando productos...".
    static QString progressLine(const CatalogueProgress& progress);

signals:
    void downloadingChanged();
    void progressChanged();
    // A download ended: stored, failed or cancelled.
    void finished(bool stored);

private:
    void setProgress(const CatalogueProgress& progress);
    void ended(bool stored, const QString& error, const CatalogueInfo& info);

    PageContext m_ctx;
    LocalDatabase m_db;
    OfflineCatalogue m_catalogue;
    std::unique_ptr<Ikorvel> m_proxy;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    QString m_progressText;
    double m_progress = -1;
};

} // namespace korvel
