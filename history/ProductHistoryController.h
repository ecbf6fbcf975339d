#pragma once
// What the product file asks of the history through the shell's hand-offs:
// what the order's client bought of the product (`PanelHistoria` with
// `ListHist`), and the product's photo (`ImgPro` in `LayoutProLogo`) with its
// technical sheet (`PanelFicha` with `FichaPro`). The window shows them over
// the product file while it is the page shown.

#include "shell/RowListModel.h"

#include "IkorvelRecords.h"
#include "shell/PageContext.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class ProductHistoryController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(bool overlayVisible READ overlayVisible NOTIFY changed)
    Q_PROPERTY(QString productText READ productText NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* historial READ historial CONSTANT)
    Q_PROPERTY(bool historyVisible READ historyVisible NOTIFY changed)
    // "Compras de " and the order client's name in quotation marks.
    Q_PROPERTY(QString historyCaption READ historyCaption NOTIFY changed)
    Q_PROPERTY(bool photoVisible READ photoVisible NOTIFY changed)
    Q_PROPERTY(QUrl photoSource READ photoSource NOTIFY changed)
    Q_PROPERTY(int logoHeight READ logoHeight NOTIFY changed)
    Q_PROPERTY(bool sheetVisible READ sheetVisible NOTIFY changed)
    Q_PROPERTY(QString sheetHtml READ sheetHtml NOTIFY changed)

public:
    static constexpr int kClientHistoryRecords = 50;

    explicit ProductHistoryController(const PageContext& context, QObject* parent = nullptr);

    bool overlayVisible() const;
    QString productText() const { return m_productText; }
    QAbstractItemModel* historial() { return &m_history; }
    const RowListModel& history() const { return m_history; }
    bool historyVisible() const { return m_historyShown; }
    QString historyCaption() const { return m_historyCaption; }
    bool photoVisible() const { return !m_photo.isEmpty(); }
    QUrl photoSource() const;
    // `LayoutProLogo`: 230 high once a photo shows.
    int logoHeight() const { return photoVisible() ? 230 : 0; }
    bool sheetVisible() const { return m_sheetShown; }
    QString sheetHtml() const { return m_sheetHtml; }
    const QString& photoPath() const { return m_photo; }

    // `CteHistoriaCompraBtnClick`: the client's purchases of the product (at
    // most 50; client 0 when the order has none).
    void CteHistoriaCompraBtnClick(const TProducto& product, const TCliente& client);
    // `DesplegarFotoBtnClick`: the photo and the technical sheet from the
    // server. Without a tap (the file opening) no message is shown.
    void DesplegarFotoBtnClick(const TProducto& product, bool tapped);
    // The technical sheet alone.
    void FichaTecnicaRequested(const TProducto& product);

    // The close buttons of the panels.
    Q_INVOKABLE void CerrarHistoriaBtnClick();
    Q_INVOKABLE void CerrarFotoBtnClick();

signals:
    void changed();

private:
    void clear();
    void fetchPhoto(const TProducto& product, bool tapped, bool photoWanted);
    void setProduct(const TProducto& product);

    PageContext m_ctx;
    RowListModel m_history;
    QString m_productText;
    bool m_historyShown = false;
    QString m_historyCaption;
    QString m_photo; // the picture file shown, empty for none
    int m_photoRevision = 0;
    bool m_sheetShown = false;
    QString m_sheetHtml;
};

} // namespace korvel
