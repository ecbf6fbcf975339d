#pragma once
// Wiring only: creates the parts, hands them to QML, loads the window and
// runs the start-up. Also the screenshot mode of the command line.

#include "app/Features.h"
#include "platform/keychain/SystemKeychain.h"
#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Shell.h"
#include "shell/settings/PasswordVault.h"
#include "shell/settings/Settings.h"

#include <QFuture>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QSize>
#include <QString>

#include <memory>

class QQuickWindow;

namespace korvel {

struct LaunchOptions {
    QString documents;  // --documents DIR (else KORVEL_DOCUMENTS, else the standard folder)
    QString screenshot; // --screenshot FILE.png
    QString page;       // --page OBJECTNAME
    QString script;     // --script FILE
    QSize size;         // --size WIDTHxHEIGHT of the window (else the phone size)
};

class Application : public QObject {
    Q_OBJECT
public:
    // Parses the command line; on a usage error returns false and sets `error`.
    static bool parseArguments(const QStringList& arguments, LaunchOptions& options, QString& error);

    explicit Application(const LaunchOptions& options, QObject* parent = nullptr);
    ~Application() override;

    // Loads the window and runs the start-up; false when the window could not be created.
    bool start();
    // The screenshot mode: shows the page, renders the window to the file,
    // prints the shown page's objectName. Returns the exit code.
    int takeScreenshot();
    // Plays the script of --script; the application quits with its exit
    // code. Returns false (with the reason on stderr) when it cannot be read.
    bool playScript();

    Shell& shell() { return *m_shell; }
    Features& features() { return *m_features; }
    QQuickWindow* window() const { return m_window; }
    QQmlApplicationEngine& engine() { return m_engine; }
    const QString& documentsRoot() const { return m_documentsRoot; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRestAfterFirstFrame();

    // Fonts and image readers loaded on another thread while the window is built.
    QFuture<void> m_warmUp;
    LaunchOptions m_options;
    QString m_documentsRoot;
    std::unique_ptr<Settings> m_settings;
    SystemKeychain m_keychain;
    PasswordVault m_vault{m_keychain};
    std::unique_ptr<Ikorvel> m_service;
    std::unique_ptr<PlatformActions> m_actions = platformActions();
    std::unique_ptr<Documents> m_documents;
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<Features> m_features;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
};

} // namespace korvel
