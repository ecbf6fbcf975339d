// The remembered login of the start screen over a keychain in memory: the
// field filled when the keychain answers (never waited for), an old
// password moved out of the settings file, logout forgetting it, and the
// word to the user when no keychain answers.

#include "platform/fake/FakeActions.h"
#include "platform/keychain/FakeKeychain.h"
#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Shell.h"
#include "shell/settings/IniFile.h"
#include "shell/settings/PasswordVault.h"
#include "shell/settings/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;

namespace {

// Address stored as WSDL in every fixture file. Paired with a user name through
// PasswordVault::keyFor, it gives the keychain key the shell reads and writes, so the tests build
// the same key to seed or inspect entries.
const QString kAddress = QStringLiteral("http://srv.example:3269/WSKorvel.dll/wsdl/Ikorvel");

// Members are built in declaration order: dir comes before settings, which takes its file path,
// and service, actions and documents come before shell, which holds them all. Keychain and vault
// come after shell, so the vault can only be handed to it in the constructor body.
struct Fixture {
    explicit Fixture(const QByteArray& ini = {})
    {
        // A null array writes no file; iniWith never returns one, so every test here starts with a
        // file.
        if (!ini.isNull()) {
            QFile f(dir.filePath(QStringLiteral("ZFKorvel.ini")));
            if (f.open(QIODevice::WriteOnly))
                f.write(ini);
        }
        shell.setPasswordVault(&vault);
    }
    StartScreen& start() { return *shell.login()->start(); }
    // Empty unless a message is showing, so comparing with an empty string checks that nothing was
    // said to the user.
    QString message() { return shell.messages()->msgVisible() ? shell.messages()->msgCaption() : QString(); }
    // Opens the file anew on each call, so it sees whatever the start-up steps removed.
    bool fileHasPass() const
    {
        return IniFile(dir.filePath(QStringLiteral("ZFKorvel.ini")))
            .readValue(QStringLiteral("AppMovil"), QStringLiteral("Pass"))
            .has_value();
    }
    // The start-up steps that concern the remembered login.
    void startUp()
    {
        settings.load();
        shell.login()->loadRememberedLogin();
    }

    QTemporaryDir dir;
    Settings settings{dir.filePath(QStringLiteral("ZFKorvel.ini"))};
    Ikorvel service;
    FakeActions actions;
    Documents documents{dir.path(), actions};
    Shell shell{settings, service, documents};
    FakeKeychain keychain;
    PasswordVault vault{keychain};
};

// Builds CRLF lines under AppMovil with WSDL and User=ana. The extra text is appended as is and so
// must end its own line, e.g. "Pass=secreto\r\n".
QByteArray iniWith(const QByteArray& more)
{
    return "[AppMovil]\r\nWSDL=" + kAddress.toUtf8() + "\r\nUser=ana\r\n" + more;
}

} // namespace

class RememberedLoginTest : public QObject {
    Q_OBJECT

private slots:
    void filledWhenTheKeychainAnswers_data()
    {
        QTest::addColumn<bool>("typedMeanwhile");
        QTest::newRow("untouched: filled") << false;
        QTest::newRow("typed before the answer: kept") << true;
    }

    void filledWhenTheKeychainAnswers()
    {
        QFETCH(bool, typedMeanwhile);
        Fixture f(iniWith({}));
        f.keychain.setEntry(PasswordVault::keyFor(kAddress, QStringLiteral("ana")), QStringLiteral("secreto"));
        // While held, the fake keeps its answer back until release(), standing for a keychain that
        // answers only after start-up is over.
        f.keychain.setHeld(true);
        f.startUp();
        // Start-up is over without an answer: the user name shows, the password waits.
        QCOMPARE(f.start().user(), QStringLiteral("ana"));
        QCOMPARE(f.start().pass(), QString());
        if (typedMeanwhile)
            f.start().setPass(QStringLiteral("otra"));
        // The check follows with no wait, so the held answer reaches the field within release(); a
        // password typed meanwhile is not overwritten.
        f.keychain.release();
        QCOMPARE(f.start().pass(), typedMeanwhile ? QStringLiteral("otra") : QStringLiteral("secreto"));
    }

    void oldPasswordLeavesTheFile_data()
    {
        QTest::addColumn<QByteArray>("more");
        QTest::addColumn<bool>("keychain");
        QTest::addColumn<QString>("kept");  // in the keychain afterwards
        QTest::addColumn<QString>("shown"); // in the password field
        QTest::newRow("into the keychain") << QByteArray("Pass=secreto\r\n") << true << "secreto"
                                           << "secreto";
        // (the sign-in card then says why: the keychain end-to-end test)
        QTest::newRow("no keychain: removed anyway") << QByteArray("Pass=secreto\r\n") << false << ""
                                                     << "";
        // UserPass=0 turns remembering off, so the old password is dropped from the file without
        // reaching the keychain.
        QTest::newRow("remember off: removed only") << QByteArray("UserPass=0\r\nPass=secreto\r\n") << true << ""
                                                    << "";
        QTest::newRow("empty: removed only") << QByteArray("Pass=\r\n") << true << ""
                                             << "";
    }

    void oldPasswordLeavesTheFile()
    {
        QFETCH(QByteArray, more);
        QFETCH(bool, keychain);
        QFETCH(QString, kept);
        QFETCH(QString, shown);
        Fixture f(iniWith(more));
        f.keychain.setAvailable(keychain);
        f.startUp();
        QVERIFY(!f.fileHasPass());
        // Gives queued keychain work time to finish before the keychain and the field are
        // inspected.
        QTest::qWait(50);
        QCOMPARE(f.keychain.entries().value(PasswordVault::keyFor(kAddress, QStringLiteral("ana"))), kept);
        QCOMPARE(f.start().pass(), shown);
        // Any explanation waits for the sign-in card, where the password is asked.
        QCOMPARE(f.message(), QString());
    }

    void logoutForgetsUnlessRemembering_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::newRow("remember on: kept") << true;
        QTest::newRow("remember off: forgotten") << false;
    }

    void logoutForgetsUnlessRemembering()
    {
        QFETCH(bool, remember);
        Fixture f(iniWith({}));
        const QString stored = PasswordVault::keyFor(kAddress, QStringLiteral("ana"));
        const QString typed = PasswordVault::keyFor(kAddress, QStringLiteral("luis"));
        f.keychain.setEntry(stored, QStringLiteral("uno"));
        f.keychain.setEntry(typed, QStringLiteral("dos"));
        f.startUp();
        // Polls until the asynchronous keychain read has filled the field, showing the stored
        // entry was found before logout.
        QTRY_COMPARE(f.start().pass(), QStringLiteral("uno"));
        f.start().setUser(QStringLiteral("luis"));
        f.settings.setSwitchUser(remember);
        // The field now names luis while the file says ana. With remembering off, both users'
        // entries are expected to go; with it on, neither is.
        f.shell.login()->CerrarSessionBtnClick();
        QTest::qWait(50);
        QCOMPARE(f.keychain.entries().contains(stored), remember);
        QCOMPARE(f.keychain.entries().contains(typed), remember);
    }

    void turningRememberOnWithoutKeychain_data()
    {
        QTest::addColumn<bool>("keychain");
        QTest::newRow("keychain: nothing said") << true;
        QTest::newRow("no keychain: said") << false;
    }

    void turningRememberOnWithoutKeychain()
    {
        QFETCH(bool, keychain);
        Fixture f(iniWith("UserPass=0\r\n"));
        f.keychain.setAvailable(keychain);
        f.startUp();
        QTest::qWait(50);
        QCOMPARE(f.message(), QString()); // starting says nothing
        // Only this change, not start-up, tells the user when no keychain answers; the caption and
        // title come from Login's texts.
        f.settings.setSwitchUser(true);
        QTest::qWait(50);
        QCOMPARE(f.message(), keychain ? QString() : QString::fromUtf8(Login::kNoKeychainText));
        if (!keychain)
            QCOMPARE(f.shell.messages()->msgTitulo(), QString::fromUtf8(Login::kRememberTitle));
    }
};

QTEST_MAIN(RememberedLoginTest)
#include "tst_RememberedLogin.moc"
