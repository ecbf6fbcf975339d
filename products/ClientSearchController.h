#pragma once
// The client list (`TabListaCte`): finds clients by name, RFC, e-mail,
// telephone or number (`ClientesBuscados`) and is the client picker of the
// system: it shows what the pick request says and hands the chosen client to
// the request's reply, never knowing who asked. Opened from the main menu it
// is a plain look-up.

#include "IkorvelRecords.h"
#include "products/ClientListModel.h"
#include "shell/Codes.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"
#include "shell/PickRequest.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvel {

class OfflineCatalogue;

class ClientSearchController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(QStringList searchKinds READ searchKinds CONSTANT)
    Q_PROPERTY(int LCTipo READ searchKind NOTIFY searchKindChanged)
    Q_PROPERTY(QString Filtro2 READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(QString filterPrompt READ filterPrompt NOTIFY searchKindChanged)
    Q_PROPERTY(bool numericKeypad READ numericKeypad NOTIFY searchKindChanged)
    Q_PROPERTY(korvel::ClientListModel* model READ model CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int count READ count NOTIFY resultsChanged)
    Q_PROPERTY(bool listVisible READ listVisible NOTIFY listVisibleChanged)
    // "Sin conexión · catálogo del 13/12 09:40" while the list is answered by
    // the local catalogue; empty while it comes from the server.
    Q_PROPERTY(QString LabelSinConexion READ offlineNote NOTIFY offlineNoteChanged)

public:
    explicit ClientSearchController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabListaCte}; }
    // Opened by a request, or for a plain look-up (a menu tile).
    void prepare(Page) override;
    bool back(Page) override;
    bool ok(Page) override;
    void contribute(Page, ScreenState& state) const override;

    QStringList searchKinds() const { return m_kinds; }
    int searchKind() const { return m_kind; }
    QString filterText() const { return m_filter; }
    void setFilterText(const QString& text);
    QString filterPrompt() const { return QStringLiteral("Buscar por ") + m_kinds.value(m_kind); }
    bool numericKeypad() const { return m_kind == 4; }
    ClientListModel* model() { return &m_model; }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    int count() const { return int(m_results.ArrayCliente.size()); }
    bool listVisible() const { return m_listVisible; }
    QString offlineNote() const { return m_offlineNote; }

    // Where searches are answered when the server cannot be reached.
    void setCatalogue(const OfflineCatalogue* catalogue) { m_catalogue = catalogue; }

    // A feature asks for a client: the list opens (module check) and shows
    // what the request says until the next request; a refused opening drops it.
    void pick(const ClientPickRequest& request);
    const ClientPickRequest& request() const { return m_request; }

    // `ClientesBuscados` and its selected entry (nullptr when none).
    const TListaCliente& ClientesBuscados() const { return m_results; }
    const TCliente* selectedClient() const;

    Q_INVOKABLE void LCTipoChange(int index, bool byUser = true);
    // "Buscar" or Enter in `Filtro2`.
    Q_INVOKABLE void BuscarCteBtnClick();
    // OK when the request picks: the selected client goes to its reply.
    Q_INVOKABLE void SelClienteBtnClick();
    // "Mas..": the client file of a row.
    Q_INVOKABLE void MasBtnClick(int row);
    // "Escanear": the next decoded code searches by client number.
    Q_INVOKABLE void ScanIDCteBtnClick();
    // A decoded code for a client scan: searched at once.
    void codeScanned(ScanTarget target, const QString& text);

signals:
    void searchKindChanged();
    void filterTextChanged();
    void currentIndexChanged();
    void resultsChanged();
    void listVisibleChanged();
    void offlineNoteChanged();
    void focusFilterRequested();
    void focusListRequested();
    void showKeyboardRequested();

private:
    void setListVisible(bool visible);
    void clearResults();
    void setOfflineNote(const QString& note);

    PageContext m_ctx;
    QStringList m_kinds{QStringLiteral("Nombre"), QStringLiteral("RFC"), QStringLiteral("EMAIL"),
                        QStringLiteral("Telefono"), QStringLiteral("Folio")};
    int m_kind = 0;
    QString m_filter;
    TListaCliente m_results;
    ClientListModel m_model;
    int m_current = -1;
    bool m_listVisible = true;
    const OfflineCatalogue* m_catalogue = nullptr;
    QString m_offlineNote;
    ClientPickRequest m_request;
    std::optional<ClientPickRequest> m_opening; // the request the list is being opened for
};

} // namespace korvel
