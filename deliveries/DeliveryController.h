#pragma once
// The delivery registration (`TabEntrega`): the sale found by its operation
// folio (typed, or a scanned link), the outcome with notes, the customer's
// signature and the device's position registered on the server, the record
// posted to the company's web endpoint after a delivered sale, the sale's
// CFDI ticket and its address on a map.

#include "IkorvelRecords.h"
#include "deliveries/Signature.h"
#include "platform/PositionSensor.h"
#include "shell/Codes.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QSizeF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace korvel {

// What a sale found by its folio says when its outcome is already
// registered ("Ya entregado", "Ya devuelto"); empty when it can take one.
QString deliveredSaleText(int saleStatus);

class DeliveryController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(QString FolioOpera READ folioOpera WRITE setFolioOpera NOTIFY folioOperaChanged)
    Q_PROPERTY(bool folioEnabled READ folioEnabled NOTIFY saleChanged)
    // Searching: `LayoutBFolio`; a sale found: `LayoutBuscar` and `LayoutEntrega`.
    Q_PROPERTY(bool saleFound READ saleFound NOTIFY saleChanged)
    Q_PROPERTY(QString LabelFolioEnt READ labelFolioEnt NOTIFY saleChanged)
    Q_PROPERTY(QString LabelEnt1 READ labelEnt1 NOTIFY saleChanged)
    Q_PROPERTY(QString LabelEnt2 READ labelEnt2 NOTIFY saleChanged)
    Q_PROPERTY(QString LabelEnt3 READ labelEnt3 NOTIFY saleChanged)
    // The outcome: 0 none, 3 "Entregado", 4 "Devuelto", 5 "ReAgendar".
    Q_PROPERTY(int Estatus READ estatus WRITE setEstatus NOTIFY estatusChanged)
    Q_PROPERTY(QString REN READ ren WRITE setRen NOTIFY renChanged)
    Q_PROPERTY(korvel::Signature* signature READ signature CONSTANT)
    // A registration is on its way: "Registrar" stays disabled until its answer is handled.
    Q_PROPERTY(bool registering READ registering NOTIFY registeringChanged)
    // `ImprimirFactEntBtn`'s tag: the sale folio, 0 = nothing to print.
    Q_PROPERTY(int printTag READ printTag NOTIFY saleChanged)

public:
    enum Outcome { None = 0, Entregado = 3, Devuelto = 4, ReAgendar = 5 };
    Q_ENUM(Outcome)
    static constexpr int kCoordBuild = 20190;
    static constexpr int kPostDelayMs = 300;
    static constexpr int kMaxFolioText = 2000;
    static constexpr int kMaxNotes = 2000;

    // `position`: the location sensor (`CurrentLocation`), this device's when
    // null. `typedUser`: the user name as typed at login (the web post's
    // "UsuarioEntrego"); the session's login name when not given.
    DeliveryController(const PageContext& context, std::unique_ptr<PositionSensor> position,
                       std::function<QString()> typedUser = {}, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabEntrega}; }
    void prepare(Page) override;

    QString folioOpera() const { return m_folioOpera; }
    void setFolioOpera(const QString& text);
    bool folioEnabled() const { return !m_saleFound; }
    bool saleFound() const { return m_saleFound; }
    QString labelFolioEnt() const { return m_labelFolioEnt; }
    QString labelEnt1() const { return m_labelEnt1; }
    QString labelEnt2() const { return m_labelEnt2; }
    QString labelEnt3() const { return m_labelEnt3; }
    int estatus() const { return m_estatus; }
    void setEstatus(int estatus);
    QString ren() const { return m_ren; }
    void setRen(const QString& text);
    Signature* signature() { return &m_signature; }
    bool registering() const { return m_registering; }
    int printTag() const { return m_folioVentaEntrega; }

    const TCFDI& CFDIActual() const { return m_cfdiActual; }
    int FolioVentaEntrega() const { return m_folioVentaEntrega; }
    PositionSensor& position() { return *m_position; }

    Q_INVOKABLE void BuscarOperaBtnClick();
    Q_INVOKABLE void ScanEntregaBtnClick();
    Q_INVOKABLE void Button1Click();
    // `pad`: the size of the pad as shown; `scale`: its device pixels per unit.
    Q_INVOKABLE void RegistrarEntregaBtnClick(QSizeF pad = QSizeF(421, 134), qreal scale = 1.0);
    Q_INVOKABLE void ImprimirFactEntBtnClick();
    Q_INVOKABLE void MapEntregaClick();

    // The scanner decoded a folio for this screen.
    void codeScanned(ScanTarget target, const QString& text);
    // The web post of the last delivered sale.
    void GenerarRestClick();

signals:
    void folioOperaChanged();
    void saleChanged();
    void estatusChanged();
    void renChanged();
    void registeringChanged();
    // The web post got its answer (0: none came).
    void recordPosted(int status);

private:
    struct Registration;
    void resetScreen();
    void setRegistering(bool on);
    void TimerPostTimer();
    void registered(const Registration& r);

    PageContext m_ctx;
    std::function<QString()> m_typedUser;
    // Keeps `CurrentLocation`, the last position it reported (`LocationSensor1LocationChanged`).
    std::unique_ptr<PositionSensor> m_position;
    Signature m_signature;
    QTimer m_timerPost;

    QString m_folioOpera;
    QString m_folioSearched; // the folio of the last search, put back after a refusal
    bool m_saleFound = false;
    QString m_labelFolioEnt;
    QString m_labelEnt1;
    QString m_labelEnt2;
    QString m_labelEnt3;
    int m_estatus = None;
    QString m_ren;
    bool m_registering = false;

    TCFDI m_cfdiActual;
    int m_folioVentaEntrega = 0;
    int m_saleStatus = 0;  // the sale's delivery state when it was found
    QString m_notesPosted; // the notes of the last delivered registration
};

} // namespace korvel
