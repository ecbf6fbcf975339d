#pragma once
// The inventory count (`TabTI`): a new count list or one reopened by folio
// (`FolioLista`, 0 = none; `FolioListaEdo`: it takes changes), its counted
// lines, deleting a line, and the counted products it asks the product list
// for. The list operations run as tasks behind the busy overlay.

#include "inventory/CountLineModel.h"
#include "shell/Handoffs.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QQueue>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class InventoryCountController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(int FolioLista READ folioLista NOTIFY listChanged)
    Q_PROPERTY(bool FolioListaEdo READ folioListaEdo NOTIFY listChanged)
    // A list is shown (open, or closed and read-only): `ToolTI3` and "Cerrar".
    Q_PROPERTY(bool listShown READ listShown NOTIFY toolbarsChanged)
    // `ToolTI2`: naming a new list; `ToolTI4`: asking for a folio.
    Q_PROPERTY(bool namingList READ namingList NOTIFY toolbarsChanged)
    Q_PROPERTY(bool askingFolio READ askingFolio NOTIFY toolbarsChanged)
    Q_PROPERTY(QString EditTI1 READ editTI1 NOTIFY toolbarsChanged)
    Q_PROPERTY(QString EditTI2 READ editTI2 NOTIFY toolbarsChanged)
    Q_PROPERTY(QString NombreLista READ nombreLista WRITE setNombreLista NOTIFY nombreListaChanged)
    Q_PROPERTY(QString RNum READ rNum WRITE setRNum NOTIFY rNumChanged)
    // Rows can be swiped for deletion: a list open for changes and a service
    // build of at least 20170.
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY listChanged)
    Q_PROPERTY(korvel::CountLineModel* lines READ lines CONSTANT)
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentRowChanged)

public:
    static constexpr int kMaxText = 50;

    explicit InventoryCountController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabTI}; }
    void prepare(Page) override;
    // The search button (and the scan buttons): the product list, for counted lines.
    bool search(Page) override;
    void contribute(Page, ScreenState& state) const override;

    int folioLista() const { return m_folioLista; }
    // Shows the list of this folio as open (0: no list); for the tests of other pages.
    void setFolioLista(int folio);
    bool folioListaEdo() const { return m_folioListaEdo; }
    bool listShown() const { return m_mode == Mode::Shown; }
    bool namingList() const { return m_mode == Mode::Naming; }
    bool askingFolio() const { return m_mode == Mode::Asking; }
    QString editTI1() const { return m_editTI1; }
    QString editTI2() const { return m_editTI2; }
    QString nombreLista() const { return m_nombreLista; }
    void setNombreLista(const QString& text);
    QString rNum() const { return m_rNum; }
    void setRNum(const QString& text);
    bool canDelete() const;
    CountLineModel* lines() { return &m_lines; }
    int currentRow() const { return m_currentRow; }

    Q_INVOKABLE void TINuevaListaBtnClick();
    Q_INVOKABLE void GuardarNuevaListaBtnClick();
    Q_INVOKABLE void TIConsultarBtnClick();
    Q_INVOKABLE void RetomarListaBtnClick();
    Q_INVOKABLE void CerrarTIBtnClick();
    Q_INVOKABLE void ListTIDeletingItem(int row);
    // `ScanTIBtn`, `ScanTIBtn2`: the product search in count mode, scanning.
    Q_INVOKABLE void ScanTIBtnClick();

    // The product list handed over a counted product.
    void addCounted(const PickedProduct& pick);

signals:
    void listChanged();
    void toolbarsChanged();
    void nombreListaChanged();
    void rNumChanged();
    void currentRowChanged();
    // The page puts the focus in `NombreLista` or in `RNum` (text selected).
    void focusNombreListaRequested();
    void focusRNumRequested();
    // A row the user acted on failed to leave the list: close its swipe.
    void rowKept(int row);

private:
    enum class Mode { NoList, Naming, Asking, Shown };

    void setMode(Mode mode);
    void setList(int folio, bool edo);
    void setCurrentRow(int row);
    void noConnection(const QString& detail = {});
    void startNextCount();
    void reset();

    PageContext m_ctx;
    CountLineModel m_lines;
    Mode m_mode = Mode::NoList;
    int m_folioLista = 0;
    bool m_folioListaEdo = false;
    QString m_editTI1;
    QString m_editTI2;
    QString m_nombreLista;
    QString m_rNum;
    int m_currentRow = -1;
    // Counted products waiting while another task runs: none is dropped.
    QQueue<PickedProduct> m_pendingCounts;
    ProductPickReply m_productReply;
};

} // namespace korvel
