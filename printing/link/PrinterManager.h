#pragma once
// The printer of the application: the module state the command builders
// read, the device list, the one connection, and the connect logic of the
// printer screen ("Conectar", `ConectarImpresora`, the status label). Jobs go
// through print(), which reopens the connection at the job's reopen points
// when "Reconectar impresora en recibos" is on (`ReAbrirImpresora`).

#include "platform/PairedDevices.h"
#include "printing/commands/PrintJob.h"
#include "printing/commands/PrinterModule.h"
#include "printing/link/DeviceList.h"
#include "printing/link/PrinterConnection.h"

#include <QColor>
#include <QObject>
#include <QStringList>

#include <memory>

namespace korvel::printing {

class PrinterManager : public QObject {
    Q_OBJECT

public:
    // `connection` is owned by the manager.
    PrinterManager(std::shared_ptr<const PairedDevices> paired, PrinterConnection* connection,
                   QObject* parent = nullptr);
    ~PrinterManager() override;

    PrinterModule& module() { return m_module; }
    const PrinterModule& module() const { return m_module; }
    PrinterConnection& connection() { return *m_connection; }

    // Network printers offered after the paired devices ("tcp://host:port").
    void setNetworkPrinters(const QStringList& names);
    QStringList networkPrinters() const { return m_networkPrinters; }
    // The listing itself: the paired devices, then the network printers.
    // Blocks; meant for a background thread.
    QList<PrinterDevice> listDevices(QString* error = nullptr) const;
    // Lists on a background thread; devicesListed follows.
    void refreshDevices();
    void setDevices(const QList<PrinterDevice>& devices);
    const QList<PrinterDevice>& devices() const { return m_devices; }
    QStringList deviceNames() const { return ListarDispositivos(m_devices); }

    // `ConectarImpresora`: false at once, the current connection untouched,
    // when no listed device has that name; otherwise the connection is
    // replaced and connectFinished follows.
    bool ConectarImpresora(const QString& name);
    // `btnConectarClick`: "Desconectado..." first; then, for a non-empty
    // name, "Conectado" (green) and printerConnected, or "Desconectado" (red).
    void btnConectarClick(const QString& selectedName);

    QString statusText() const { return m_statusText; }
    QColor statusColor() const { return m_statusColor; }
    bool isConnected() const { return m_connection->isConnected(); }

    // "Reconectar impresora en recibos" (SwitchR).
    bool reconnectInDocuments() const { return m_reconnect; }
    void setReconnectInDocuments(bool on) { m_reconnect = on; }

    // Queues a job; jobFinished follows.
    quint64 print(const PrintJob& job);

signals:
    void devicesListed(const QStringList& names, const QString& error);
    void connectFinished(bool ok, const QString& error);
    void statusChanged();
    void connectedChanged(bool connected);
    // "Conectar" succeeded: "Printer" (this name) and "Comando" are saved.
    void printerConnected(const QString& name);
    void jobFinished(quint64 id, const korvel::printing::JobOutcome& outcome);

private:
    void setStatus(const QString& text, const QColor& color);

    PrinterModule m_module;
    std::shared_ptr<const PairedDevices> m_paired;
    PrinterConnection* m_connection;
    QStringList m_networkPrinters;
    QList<PrinterDevice> m_devices;
    bool m_reconnect = false;
    quint64 m_connectId = 0;
    QString m_connectingName;
    bool m_statusOnResult = false;
    QString m_statusText;
    QColor m_statusColor;
    quint64 m_listGeneration = 0;
};

} // namespace korvel::printing
