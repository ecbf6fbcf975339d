#include "app/Application.h"

#include "app/ScriptDriver.h"
#include "shell/settings/DocumentsFolder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

namespace korvel {

bool Application::parseArguments(const QStringList& arguments, LaunchOptions& o, QString& error)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        auto value = [&](QString& target) {
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--"))) {
                error = a + QStringLiteral(" needs a value");
                return false;
            }
            target = arguments[++i];
            return true;
        };
        if (a == u"--documents") {
            if (!value(o.documents))
                return false;
        } else if (a == u"--screenshot") {
            if (!value(o.screenshot))
                return false;
        } else if (a == u"--page") {
            if (!value(o.page))
                return false;
        } else if (a == u"--script") {
            if (!value(o.script))
                return false;
        } else if (a == u"--size") {
            QString text;
            if (!value(text))
                return false;
            const QStringList wh = text.split(QLatin1Char('x'));
            bool okW = false, okH = false;
            const int w = wh.value(0).toInt(&okW);
            const int h = wh.value(1).toInt(&okH);
            if (wh.size() != 2 || !okW || !okH || w < 320 || h < 480 || w > 8192 || h > 8192) {
                error = QStringLiteral("--size wants WIDTHxHEIGHT, at least 320x480");
                return false;
            }
            o.size = QSize(w, h);
        } else {
            error = QStringLiteral("unknown argument ") + a;
            return false;
        }
    }
    if (!o.page.isEmpty() && o.screenshot.isEmpty()) {
        error = QStringLiteral("--page goes with --screenshot");
        return false;
    }
    if (!o.script.isEmpty() && !o.screenshot.isEmpty()) {
        error = QStringLiteral("--script and --screenshot do not go together");
        return false;
    }
    if (!o.page.isEmpty() && pageFromObjectName(o.page) == Pages::PageCount) {
        error = QStringLiteral("no page named ") + o.page;
        return false;
    }
    return true;
}

Application::Application(const LaunchOptions& options, QObject* parent)
    : QObject(parent), m_options(options), m_keychain(QStringLiteral("Korvel Móvil"))
{
    // The window's own controls (the shell's style module, built on Basic,
    // which draws the same with and without OpenGL), whatever the machine
    // or QT_QUICK_CONTROLS_STYLE says: the looks and sizes are measured.
    // Set once, before any QML imports QtQuick.Controls.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Korvel.Style"));
        return true;
    }();
    Q_UNUSED(styled);
    // The first frame needs the fonts and an image reader (the toolbar's
    // icons); both load every plugin or configuration file there is.
    // Loaded meanwhile on another thread, they are ready when it comes.
    m_warmUp = QtConcurrent::run([] {
        QFontDatabase::families();
        QImageReader::supportedImageFormats();
    });
    m_documentsRoot = DocumentsFolder::resolveRoot(options.documents);
    for (const QString& note : DocumentsFolder(m_documentsRoot).makePrivate())
        qWarning("%s", qPrintable(note));
    QString iniPath;
    try {
        iniPath = DocumentsFolder(m_documentsRoot).filePath(QString(DocumentsFolder::SettingsFile));
    } catch (const DocumentsError& e) {
        // Without a writable folder the settings read as defaults and saving reports the failure.
        iniPath = m_documentsRoot + QLatin1Char('/') + QString(DocumentsFolder::SettingsFile);
        qWarning("%s", qPrintable(e.text()));
    }
    m_settings = std::make_unique<Settings>(iniPath);
    m_service = std::make_unique<Ikorvel>();
    m_documents = std::make_unique<Documents>(m_documentsRoot, *m_actions);
    m_shell = std::make_unique<Shell>(*m_settings, *m_service, *m_documents);
    m_shell->setPasswordVault(&m_vault);
    m_shell->attachTo(m_engine);
    m_features = std::make_unique<Features>(*m_shell);
    m_features->attachTo(m_engine);
}

Application::~Application()
{
    m_warmUp.waitForFinished();
    // No task's step or result may reach the parts destroyed below.
    m_shell->tasks()->shutdown();
}

bool Application::start()
{
    bool failed = false;
    connect(&m_engine, &QQmlApplicationEngine::objectCreationFailed, this, [&failed] { failed = true; });
    // The QML modules live in the resources under their URI paths.
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    // The start-up state first, so that the window is created showing it:
    // only the page it shows is compiled and created.
    m_shell->FormCreate();
    m_engine.load(QUrl(QStringLiteral("qrc:/Korvel/App/qml/Main.qml")));
    if (failed || m_engine.rootObjects().isEmpty())
        return false;
    m_window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().constFirst());
    if (!m_window)
        return false;
    if (m_options.size.isValid())
        m_window->resize(m_options.size);
    m_window->installEventFilter(this);
    connect(m_shell->navigator(), &Navigator::quitRequested, m_window, &QQuickWindow::close);
    showRestAfterFirstFrame();
    return true;
}

void Application::showRestAfterFirstFrame()
{
    // The render loop may swap frames on a thread of its own: the flag is
    // set on this one. A window that shows no frame soon gets it anyway.
    auto show = [window = QPointer<QQuickWindow>(m_window)] {
        if (window)
            window->setProperty("firstFrameShown", true);
    };
    connect(m_window, &QQuickWindow::frameSwapped, this, show,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(1000, this, show);
}

namespace {

// The key focus is inside one of the overlays (a popup other than the side
// menu, which closes whenever an overlay shows).
bool focusInOverlay(const QQuickWindow& window)
{
    for (QQuickItem* item = window.activeFocusItem(); item; item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem")) {
            const QObject* popup = item->parent();
            return !(popup && popup->inherits("QQuickDrawer"));
        }
    }
    return false;
}

} // namespace

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        Messages& messages = *m_shell->messages();
        if (messages.modalVisible()) {
            // An overlay shows: keys reach it and nothing behind it. The
            // message box closes with Back, Escape and Return.
            const bool closing =
                key == Qt::Key_Back || key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
            if (messages.msgVisible() && closing) {
                messages.MsgImg1Click();
                return true;
            }
            return key == Qt::Key_Back || key == Qt::Key_Escape || key == Qt::Key_Menu || !focusInOverlay(*m_window);
        }
        if (key == Qt::Key_Menu) {
            Navigator& nav = *m_shell->navigator();
            nav.setDrawerOpen(!nav.drawerOpen());
            return true;
        }
        if ((key == Qt::Key_Back || key == Qt::Key_Escape) && !m_shell->navigator()->drawerOpen())
            return m_shell->navigator()->FormKeyDown(key);
    }
    return QObject::eventFilter(watched, event);
}

int Application::takeScreenshot()
{
    Navigator& nav = *m_shell->navigator();
    if (!m_options.page.isEmpty()) {
        const Page page = pageFromObjectName(m_options.page);
        nav.setTitle(nav.titleOf(page));
        nav.showPage(page);
    }
    nav.Validar();
    // Let the window lay out and render its current state before grabbing it.
    QEventLoop loop;
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
    const QImage image = m_window->grabWindow();
    if (image.isNull() || !image.save(m_options.screenshot, "PNG")) {
        std::fprintf(stderr, "korvel-movil: cannot write %s\n", qPrintable(m_options.screenshot));
        return 1;
    }
    std::printf("%s\n", qPrintable(m_shell->navigator()->pageName()));
    std::fflush(stdout);
    return 0;
}

} // namespace korvel

namespace korvel {

bool Application::playScript()
{
    QFile file(m_options.script);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "korvel-movil: cannot read %s\n", qPrintable(m_options.script));
        return false;
    }
    QList<ScriptStep> steps;
    QString error;
    if (!parseScript(QString::fromUtf8(file.read(4 * 1024 * 1024)), steps, error)) {
        std::fprintf(stderr, "korvel-movil: %s: %s\n", qPrintable(m_options.script), qPrintable(error));
        return false;
    }
    auto* driver = new ScriptDriver(*m_window, *m_shell, std::move(steps), this);
    connect(driver, &ScriptDriver::finished, this, [](int code) { QCoreApplication::exit(code); });
    driver->start();
    return true;
}

} // namespace korvel
