#pragma once
// The sale review (`TabRevisa`): the lines of a sale found by its account
// folio (typed, or a scanned link), then each product scanned or typed is
// checked off against them.

#include "deliveries/SaleReviewModel.h"
#include "shell/Codes.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QtQml/qqmlregistration.h>

namespace korvel {

class SaleReviewController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(QString FolioCta READ folioCta WRITE setFolioCta NOTIFY folioCtaChanged)
    Q_PROPERTY(QString FolioRev READ folioRev WRITE setFolioRev NOTIFY folioRevChanged)
    // `LayoutBCta` while searching; `LayoutRevisa` once a sale is listed.
    Q_PROPERTY(bool reviewing READ reviewing NOTIFY reviewChanged)
    Q_PROPERTY(bool logoVisible READ logoVisible NOTIFY reviewChanged)
    Q_PROPERTY(QString LabelTituloCta READ labelTituloCta NOTIFY reviewChanged)
    Q_PROPERTY(QString LabelRes READ labelRes NOTIFY reviewChanged)
    Q_PROPERTY(QString footerText READ footerText NOTIFY reviewChanged)
    Q_PROPERTY(korvel::SaleReviewModel* lines READ lines CONSTANT)
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentRowChanged)

public:
    static constexpr int kMaxFolioText = 2000;

    explicit SaleReviewController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabRevisa}; }
    void prepare(Page) override;

    QString folioCta() const { return m_folioCta; }
    void setFolioCta(const QString& text);
    QString folioRev() const { return m_folioRev; }
    void setFolioRev(const QString& text);
    bool reviewing() const { return m_reviewing; }
    bool logoVisible() const { return m_logoVisible; }
    QString labelTituloCta() const { return m_labelTituloCta; }
    QString labelRes() const { return m_labelRes; }
    QString footerText() const { return m_footerText; }
    SaleReviewModel* lines() { return &m_lines; }
    int currentRow() const { return m_currentRow; }

    Q_INVOKABLE void BuscarCtaBtnClick();
    Q_INVOKABLE void BuscarProdRevBtnClick();
    Q_INVOKABLE void ImagenRevClick();
    Q_INVOKABLE void ScanRevisaBtnClick();
    Q_INVOKABLE void ScanRevisa2BtnClick();

    // The scanner decoded a sale folio (target 11) or a product code (target 12).
    void codeScanned(ScanTarget target, const QString& text);

signals:
    void folioCtaChanged();
    void folioRevChanged();
    void reviewChanged();
    void currentRowChanged();
    // The page puts the focus in `FolioCta` or `FolioRev`.
    void focusFolioCtaRequested();
    void focusFolioRevRequested();

private:
    void enter();
    void setCurrentRow(int row);

    PageContext m_ctx;
    SaleReviewModel m_lines;
    QString m_folioCta;
    QString m_folioRev;
    bool m_reviewing = false;
    bool m_logoVisible = true;
    QString m_labelTituloCta;
    QString m_labelRes;
    QString m_footerText;
    int m_currentRow = -1;
};

} // namespace korvel
