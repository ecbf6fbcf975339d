#pragma once
// The send panel of the order screen (`PanelEnviarPed`, "ENVIAR PEDIDO"):
// payment method, payment form, invoice use, notes, the capture date and
// time, the delivery date and the operation. Only the form: the order editor
// sends.

#include "orders/OrderSend.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class OrderSendPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the order editor")
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(QStringList metodoItems READ metodoItems CONSTANT)
    Q_PROPERTY(QStringList formaItems READ formaItems CONSTANT)
    Q_PROPERTY(QStringList usoItems READ usoItems CONSTANT)
    Q_PROPERTY(QStringList operacionItems READ operacionItems NOTIFY operacionItemsChanged)
    Q_PROPERTY(int metodo READ metodo WRITE MetodoPagoChange NOTIFY formChanged)
    Q_PROPERTY(int forma READ forma WRITE setForma NOTIFY formChanged)
    Q_PROPERTY(bool formaEnabled READ formaEnabled NOTIFY formChanged)
    Q_PROPERTY(int uso READ uso WRITE setUso NOTIFY formChanged)
    Q_PROPERTY(int operacion READ operacion WRITE setOperacion NOTIFY formChanged)
    Q_PROPERTY(QString notas READ notas WRITE setNotas NOTIFY formChanged)
    Q_PROPERTY(QString fechaText READ fechaText NOTIFY formChanged)
    Q_PROPERTY(QString horaText READ horaText NOTIFY formChanged)
    Q_PROPERTY(QString fechaEntregaText READ fechaEntregaText WRITE setFechaEntregaText NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    explicit OrderSendPanel(QObject* parent = nullptr);

    bool visible() const { return m_visible; }
    QStringList metodoItems() const { return metodoPagoItems(); }
    QStringList formaItems() const { return formaPagoItems(); }
    QStringList usoItems() const { return usoCfdiItems(); }
    QStringList operacionItems() const { return m_operacionItems; }
    int metodo() const { return m_metodo; }
    int forma() const { return m_forma; }
    bool formaEnabled() const { return m_metodo != kMetodoCredito; }
    int uso() const { return m_uso; }
    int operacion() const { return m_operacion; }
    SendOperation operation() const { return SendOperation(m_operacion); }
    QString notas() const { return m_notas; }
    QString fechaText() const;
    QString horaText() const;
    QDate fechaEntrega() const { return m_fechaEntrega; }
    QString fechaEntregaText() const;
    QDate fecha() const { return m_captured.date(); }
    QTime hora() const { return m_captured.time(); }
    // "Guardar" was tapped and its answer is not handled yet.
    bool saving() const { return m_saving; }

    // The codes sent: 3 characters for the method and the use, 2 for the form.
    QString metodoCode() const { return metodoPagoCode(metodoPagoItems().value(m_metodo)); }
    QString formaCode() const { return formaPagoCode(formaPagoItems().value(m_forma)); }
    QString usoCode() const { return usoCfdiCode(usoCfdiItems().value(m_uso)); }

    // The operations offered depend on the invoicing grant.
    void setInvoicing(bool invoicing);
    // Opens the panel: the capture date and time are now (to the second), or
    // `captured` for an order sent before (its key on the server), and the
    // delivery date today.
    void open(const QDateTime& now, const QDateTime& captured = {});
    void close();
    void setSaving(bool saving);

    // "PPD - Crédito" selects "99 - Por Definir" and locks the form; "PUE - Contado" unlocks it.
    Q_INVOKABLE void MetodoPagoChange(int index);
    void setForma(int index);
    void setUso(int index);
    void setOperacion(int index);
    void setNotas(const QString& notas);
    void setFechaEntrega(const QDate& date);
    void setFechaEntregaText(const QString& text); // "dd/mm/yyyy"; other text is ignored
    Q_INVOKABLE void FechaEntregaAnteriorBtnClick() { setFechaEntrega(m_fechaEntrega.addDays(-1)); }
    Q_INVOKABLE void FechaEntregaSiguienteBtnClick() { setFechaEntrega(m_fechaEntrega.addDays(1)); }

    // Presets: by the client's payment type (1 cash, else credit); from an
    // opened order's codes; the operation of a listed order's step.
    void presetForClient(int nuTipoPago);
    void presetFromOrder(const TPedido& order);
    // The form of a new order: "PUE", "99 - Por Definir", "G03 - Gastos en general", no notes.
    void reset();

signals:
    void visibleChanged();
    void formChanged();
    void operacionItemsChanged();
    void savingChanged();

private:
    bool m_visible = false;
    QStringList m_operacionItems;
    int m_metodo = 0;
    int m_forma = kFormaPorDefinir;
    int m_uso = kUsoGastosGenerales;
    int m_operacion = 0;
    QString m_notas;
    QDateTime m_captured;
    QDate m_fechaEntrega;
    bool m_saving = false;
};

} // namespace korvel
