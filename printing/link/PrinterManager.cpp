/*
 * Keeps the printer screen in step with the connection. Device listings run on a worker thread
 * through QtConcurrent, and "Conectar" starts a connect through the owned PrinterConnection. The
 * connection's signals update the status text and colour. m_connectId ties a connect result to the
 * latest request. m_statusOnResult decides whether that result or the link's own connected changes
 * set the status, and m_listGeneration discards listings overtaken by a newer refresh.
 */
#include "printing/link/PrinterManager.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace korvel::printing {
namespace {

const QColor kConnectedColor(0, 128, 0);
const QColor kDisconnectedColor(255, 0, 0);

struct Listing {
    QList<PrinterDevice> devices;
    QString error;
};

} // namespace

PrinterManager::PrinterManager(std::shared_ptr<const PairedDevices> paired, PrinterConnection* connection,
                               QObject* parent)
    : QObject(parent), m_paired(std::move(paired)), m_connection(connection), m_statusText(tr("Desconectado")),
      m_statusColor(kDisconnectedColor)
{
    // The manager takes ownership here, so the connection is destroyed with it.
    m_connection->setParent(this);
    connect(m_connection, &PrinterConnection::connectedChanged, this, [this](bool connected) {
        // The status follows a link that drops or comes back by itself (a
        // printer switched off, a reopen while printing); while "Conectar"
        // waits for its answer, the answer sets it.
        if (!m_statusOnResult) {
            // Only a shown "Conectado" turns red on a drop, so "Desconectado..." or an earlier
            // failure text stays as it is.
            if (!connected && m_statusText == tr("Conectado"))
                setStatus(tr("Desconectado"), kDisconnectedColor);
            else if (connected)
                setStatus(tr("Conectado"), kConnectedColor);
        }
        emit connectedChanged(connected);
    });
    connect(m_connection, &PrinterConnection::jobFinished, this, &PrinterManager::jobFinished);
    connect(m_connection, &PrinterConnection::connectFinished, this, [this](quint64 id, bool ok, const QString& error) {
        // Ids start at 1, so once a failed lookup in btnConectarClick sets m_connectId to 0, every
        // pending result is ignored.
        if (id != m_connectId)
            return; // superseded by a later request
        // Only a connect started by btnConectarClick updates the status and emits
        // printerConnected; ConectarImpresora on its own yields just connectFinished.
        if (m_statusOnResult) {
            m_statusOnResult = false;
            if (ok) {
                setStatus(tr("Conectado"), kConnectedColor);
                emit printerConnected(m_connectingName);
            } else {
                setStatus(tr("Desconectado"), kDisconnectedColor);
            }
        }
        emit connectFinished(ok, error);
    });
}

PrinterManager::~PrinterManager() = default;

void PrinterManager::setNetworkPrinters(const QStringList& names)
{
    m_networkPrinters = names;
}

QList<PrinterDevice> PrinterManager::listDevices(QString* error) const
{
    // A null m_paired gives only the network printers.
    const QList<PrinterDevice> paired = m_paired ? m_paired->list(error) : QList<PrinterDevice>{};
    return withNetworkPrinters(paired, m_networkPrinters);
}

void PrinterManager::refreshDevices()
{
    const quint64 generation = ++m_listGeneration;
    auto* watcher = new QFutureWatcher<Listing>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // A newer refreshDevices() has started, so this result is dropped; the watcher is still
        // deleted.
        if (generation != m_listGeneration)
            return;
        const Listing listing = watcher->result();
        setDevices(listing.devices);
        emit devicesListed(deviceNames(), listing.error);
    });
    // Copies are captured so the background task reads no member of this object, and the shared
    // pointer keeps the device source alive while the task runs.
    const std::shared_ptr<const PairedDevices> paired = m_paired;
    const QStringList network = m_networkPrinters;
    watcher->setFuture(QtConcurrent::run([paired, network] {
        Listing listing;
        if (paired)
            listing.devices = paired->list(&listing.error);
        listing.devices = withNetworkPrinters(listing.devices, network);
        return listing;
    }));
}

void PrinterManager::setDevices(const QList<PrinterDevice>& devices)
{
    m_devices = devices;
}

bool PrinterManager::ConectarImpresora(const QString& name)
{
    // Looks the name up in the last list given to setDevices, not in a fresh listing.
    const std::optional<PrinterDevice> device = BuscarDispositivo(m_devices, name);
    if (!device)
        return false;
    m_connectingName = name;
    m_connectId = m_connection->connectTo(*device);
    return true;
}

void PrinterManager::btnConectarClick(const QString& selectedName)
{
    // The colour is left as it was; an empty name stops with this text.
    setStatus(tr("Desconectado..."), m_statusColor);
    if (selectedName.isEmpty())
        return;
    if (!ConectarImpresora(selectedName)) {
        m_statusOnResult = false;
        m_connectId = 0; // a request still under way no longer speaks for the status
        setStatus(tr("Desconectado"), kDisconnectedColor);
        emit connectFinished(false, tr("No hay una impresora pareada con ese nombre"));
        return;
    }
    // Set after connectTo() has already returned an id. The answer comes back through queued
    // signals, so it cannot be handled before this line.
    m_statusOnResult = true;
}

quint64 PrinterManager::print(const PrintJob& job)
{
    // The reconnect switch is read when the job is queued, and the value is passed with that job.
    return m_connection->print(job, m_reconnect);
}

void PrinterManager::setStatus(const QString& text, const QColor& color)
{
    if (text == m_statusText && color == m_statusColor)
        return;
    m_statusText = text;
    m_statusColor = color;
    emit statusChanged();
}

} // namespace korvel::printing
