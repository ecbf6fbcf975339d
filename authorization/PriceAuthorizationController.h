#pragma once
// The price authorization queue (`TabAuth`): the requests of a kind
// ("Requieren", "Denegados", "Autorizados", the last two of a day), each with
// the list price of its order line beside the price asked; approving a
// pending one with its row's button after a question that shows both prices,
// denying it by swiping it away (back to capture or not, by the `Regresa`
// switch), and pull to refresh.

#include "authorization/PriceRequestModel.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QDate>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvel {

class PriceAuthorizationController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    // 0 "Requieren", 1 "Denegados", 2 "Autorizados".
    Q_PROPERTY(int AuthTipo READ authTipo WRITE setAuthTipo NOTIFY filterChanged)
    Q_PROPERTY(QDate AuthFecha READ authFecha WRITE setAuthFecha NOTIFY filterChanged)
    Q_PROPERTY(QString authFechaText READ authFechaText NOTIFY filterChanged)
    Q_PROPERTY(bool fechaVisible READ fechaVisible NOTIFY filterChanged)
    Q_PROPERTY(bool Regresa READ regresa WRITE setRegresa NOTIFY regresaChanged)
    Q_PROPERTY(bool listVisible READ listVisible NOTIFY listChanged)
    // The rows of the list shown can be approved and denied ("Requieren").
    Q_PROPERTY(bool pending READ pending NOTIFY listChanged)
    // The kind of the list shown (its row icon).
    Q_PROPERTY(int listKind READ listKind NOTIFY listChanged)
    Q_PROPERTY(korvel::PriceRequestModel* requests READ requests CONSTANT)
    Q_PROPERTY(int currentRow READ currentRow WRITE setCurrentRow NOTIFY currentRowChanged)
    // "Autoriza" asks first: the request with the price asked and the list price.
    Q_PROPERTY(bool confirmVisible READ confirmVisible NOTIFY confirmChanged)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY confirmChanged)

public:
    enum Decision : char { Approve = 'A', DenyToCapture = 'D', Deny = 'd' };

    explicit PriceAuthorizationController(const PageContext& context, QObject* parent = nullptr);

    // Orders asked for the list prices of one load, at most.
    static constexpr int kMaxOrdersPriced = 40;

    QList<Page> pages() const override { return {Pages::TabAuth}; }
    void prepare(Page) override;
    // Back closes the approval question first.
    bool back(Page) override;

    int authTipo() const { return m_tipo; }
    void setAuthTipo(int tipo);
    QDate authFecha() const { return m_fecha; }
    void setAuthFecha(QDate date);
    QString authFechaText() const;
    bool fechaVisible() const { return m_tipo != 0; }
    bool regresa() const { return m_regresa; }
    void setRegresa(bool on);
    bool listVisible() const { return m_listVisible; }
    bool pending() const { return m_listTipo == 0; }
    int listKind() const { return m_listTipo; }
    PriceRequestModel* requests() { return &m_requests; }
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);
    bool confirmVisible() const { return m_confirming.has_value(); }
    QString confirmText() const { return m_confirmText; }

    // The date typed as "dd/mm/yyyy"; false (and nothing changes) when it is no date.
    Q_INVOKABLE bool setAuthFechaText(const QString& text);
    Q_INVOKABLE void moveAuthFecha(int days);

    Q_INVOKABLE void AuthTipoChange();
    Q_INVOKABLE void CargarListaAuth();
    // "Autoriza": asks, with both prices, before approving.
    Q_INVOKABLE void ListAuthButtonClick(int row);
    // The answers to that question: approve the request asked about, or not.
    Q_INVOKABLE void AutorizarSiBtnClick();
    Q_INVOKABLE void AutorizarNoBtnClick();
    Q_INVOKABLE void ListAuthDeleteItem(int row);
    Q_INVOKABLE void ListAuthPullRefresh();

signals:
    void filterChanged();
    void regresaChanged();
    void listChanged();
    void currentRowChanged();
    void confirmChanged();

private:
    void decide(int row, char code, bool removeFirst);
    void reset();
    void closeConfirm();

    PageContext m_ctx;
    PriceRequestModel m_requests;
    int m_tipo = 0;
    int m_listTipo = 0; // the kind of the list shown
    QDate m_fecha;
    bool m_regresa = true;
    bool m_listVisible = true;
    int m_currentRow = -1;
    std::optional<TAutorizaPrecio> m_confirming; // the request the question is about
    QString m_confirmText;
};

} // namespace korvel
