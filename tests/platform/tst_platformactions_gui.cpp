/*
 * Checks the DesktopActions calls that need a QGuiApplication, which QTEST_MAIN provides. Copying
 * text replaces what the clipboard held. showKeyboard() calls forceActiveFocus() only on an object
 * that offers it.
 */
#include "platform/desktop/DesktopActions.h"
#include "platform/fake/FakeLauncher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace korvel;

// Stands for a QML text field: only forceActiveFocus() is used.
class FieldStub : public QObject {
    Q_OBJECT
public:
    // Q_INVOKABLE makes the method reachable by name through the meta-object; the counter records
    // each call.
    Q_INVOKABLE void forceActiveFocus() { ++focusRequests; }
    int focusRequests = 0;
};

class TstPlatformActionsGui : public QObject {
    Q_OBJECT

private slots:
    void copyToClipboard();
    void showKeyboardFocusesField();
};

void TstPlatformActionsGui::copyToClipboard()
{
    FakeLauncher launcher;
    DesktopActions actions(launcher);
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    actions.copyToClipboard(QStringLiteral("Folio F-000123"));
    QCOMPARE(QGuiApplication::clipboard()->text(), "Folio F-000123");
}

void TstPlatformActionsGui::showKeyboardFocusesField()
{
    FakeLauncher launcher;
    DesktopActions actions(launcher);
    FieldStub field;
    actions.showKeyboard(&field);
    QCOMPARE(field.focusRequests, 1);
    QObject plain; // without forceActiveFocus(): only the keyboard is asked for
    actions.showKeyboard(&plain);
    actions.showKeyboard(nullptr);
    // The count is still 1, so neither the plain object nor the null pointer reached the stub.
    QCOMPARE(field.focusRequests, 1);
}

QTEST_MAIN(TstPlatformActionsGui)
#include "tst_platformactions_gui.moc"
