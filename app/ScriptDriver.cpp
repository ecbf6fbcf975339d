/*
 * Reads a line-based script into steps and plays them against the running window, one step per
 * timer tick. Each step waits until no task runs and no activity shows (unless marked now), then
 * finds items by objectName or by quoted text and taps, types, sends keys, draws, shows a picture
 * to the scanner, sleeps, waits for a page or item, prints a JSON dump or saves a screenshot. A
 * step that polls sets m_retry and is run again without advancing. A failure prints the script
 * line and reason to stderr and emits finished(1); running past the last step emits finished(0).
 */
#include "app/ScriptDriver.h"

#include "scanning/ScannerController.h"
#include "scanning/StillImageScanner.h"

#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/Shell.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <functional>

namespace korvel {

namespace {

// Delay between polls while a step waits for idleness or is retried.
constexpr int kPollMs = 40;
// A step that is not marked now fails when the app is still busy this long after the step's start,
// 180000 ms being three minutes.
constexpr qint64 kIdleTimeoutMs = 180000;
// How long `scan` shows a picture to the scanner before giving up.
constexpr qint64 kScanTimeoutMs = 5000;
// How long `tap` waits for a disabled item to become enabled.
constexpr qint64 kEnableWaitMs = 1000;

// Splits off the first word, or a double-quoted text (kept with its quotes).
QString takeWord(QString& rest)
{
    rest = rest.trimmed();
    if (rest.isEmpty())
        return {};
    qsizetype end;
    if (rest.startsWith(QLatin1Char('"'))) {
        // An unclosed quote takes the rest of the line as one word, quote included.
        end = rest.indexOf(QLatin1Char('"'), 1);
        end = end < 0 ? rest.size() : end + 1;
    } else {
        // Only a space splits words; for `tap OkBtn`, the word is "tap" and the rest " OkBtn".
        end = rest.indexOf(QLatin1Char(' '));
        if (end < 0)
            end = rest.size();
    }
    const QString word = rest.left(end);
    // The remainder keeps its leading space; the next call trims it, and parseScript's `type` uses
    // it to find where the value begins.
    rest = rest.mid(end);
    return word;
}

bool isQuoted(const QString& s)
{
    return s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'));
}

QString unquote(const QString& s)
{
    return isQuoted(s) ? s.mid(1, s.size() - 2) : s;
}

void walk(QQuickItem* item, const std::function<bool(QQuickItem*)>& visit)
{
    // A visitor returning false skips that item's children, not its siblings.
    if (!item || !visit(item))
        return;
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        walk(child, visit);
}

bool shown(const QQuickItem* item)
{
    // Opacity zero counts as hidden; since walks stop at hidden items, anything inside a hidden
    // parent is never reached.
    return item->isVisible() && item->opacity() > 0.0;
}

QString itemText(const QQuickItem* item)
{
    // The first of these properties that exists and converts to text wins.
    for (const char* name : {"text", "currentText", "title"}) {
        const QVariant v = item->property(name);
        if (v.isValid() && v.canConvert<QString>())
            return v.toString();
    }
    return {};
}

QStringList modelRows(const QVariant& model)
{
    QStringList rows;
    if (auto* m = qobject_cast<QAbstractItemModel*>(model.value<QObject*>())) {
        const QHash<int, QByteArray> roles = m->roleNames();
        // Roles are looked up by name: without a "text" role the display role is used, and a
        // non-empty "detail" is appended, giving rows such as "Bolt | 12 in stock".
        const int text = roles.key("text", Qt::DisplayRole);
        const int detail = roles.key("detail", -1);
        for (int r = 0; r < m->rowCount(); ++r) {
            QString row = m->index(r, 0).data(text).toString();
            if (detail >= 0) {
                const QString d = m->index(r, 0).data(detail).toString();
                if (!d.isEmpty())
                    row += QStringLiteral(" | ") + d;
            }
            rows << row;
        }
        return rows;
    }
    // Not an item model: each entry of a plain list becomes one row, and anything else gives no
    // rows.
    const QVariantList list = model.toList();
    for (const QVariant& v : list)
        rows << v.toString();
    return rows;
}

} // namespace

// Each non-blank line not starting with # becomes a step; `now wait HomePage 5` gives now set,
// verb wait and args [HomePage, 5]. The first bad line stops parsing and names its line number in
// `error`.
bool parseScript(const QString& source, QList<ScriptStep>& steps, QString& error)
{
    static const QStringList verbs{"tap", "type", "key", "wait", "dump", "shot", "sleep", "draw", "scan"};
    const QStringList lines = source.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString text = lines[i];
        text.remove(QLatin1Char('\r'));
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        ScriptStep step;
        step.line = i + 1;
        step.text = trimmed;
        QString rest = trimmed;
        step.verb = takeWord(rest);
        // The now prefix lets a step run without waiting for the app to be idle, and is allowed
        // only on the verbs listed below.
        if (step.verb == u"now") {
            static const QStringList immediate{"wait", "dump", "tap", "shot", "key"};
            step.now = true;
            step.verb = takeWord(rest);
            if (!immediate.contains(step.verb)) {
                error = QStringLiteral("line %1: \"now\" takes wait, dump, tap, shot or key, not \"%2\"")
                            .arg(step.line)
                            .arg(step.verb);
                return false;
            }
        }
        if (!verbs.contains(step.verb)) {
            error = QStringLiteral("line %1: unknown step \"%2\"").arg(step.line).arg(step.verb);
            return false;
        }
        // The first word is the target and the rest of the line the text, kept as written with its
        // inner spaces; surrounding quotes are removed. `type NameEdit "Ann Lee"` gives [NameEdit,
        // Ann Lee], and `type NameEdit` alone gives an empty text, which clears the field.
        if (step.verb == u"type") {
            step.args << takeWord(rest);
            QString value = rest.startsWith(QLatin1Char(' ')) ? rest.mid(1) : rest;
            if (isQuoted(value.trimmed()))
                value = unquote(value.trimmed());
            step.args << value;
        } else {
            for (QString w = takeWord(rest); !w.isEmpty(); w = takeWord(rest))
                step.args << w;
        }
        // dump takes none, type and draw two, every other verb one; type always has two entries,
        // so for it only the target's presence is checked.
        const int need = step.verb == u"dump" ? 0 : step.verb == u"type" || step.verb == u"draw" ? 2 : 1;
        if (step.args.size() < need || (step.args.value(0).isEmpty() && need > 0)) {
            error = QStringLiteral("line %1: \"%2\" needs %3 argument(s)").arg(step.line).arg(step.verb).arg(need);
            return false;
        }
        steps << step;
    }
    return true;
}

ScriptDriver::ScriptDriver(QQuickWindow& window, Shell& shell, QList<ScriptStep> steps, QObject* parent)
    : QObject(parent), m_window(window), m_shell(shell), m_steps(std::move(steps))
{}

void ScriptDriver::start()
{
    m_index = 0;
    m_stepStarted = QDateTime::currentMSecsSinceEpoch();
    // The first step comes 200 ms after start.
    QTimer::singleShot(200, this, &ScriptDriver::next);
}

bool ScriptDriver::idle() const
{
    return !m_shell.tasks()->busy() && !m_shell.messages()->activityVisible();
}

void ScriptDriver::next()
{
    if (m_index >= m_steps.size()) {
        emit finished(0);
        return;
    }
    const ScriptStep& step = m_steps[m_index];
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Steps marked now skip the wait for idleness.
    if (!step.now && !idle()) {
        if (now - m_stepStarted > kIdleTimeoutMs) {
            fail(step, QStringLiteral("a task is still running"));
            return;
        }
        QTimer::singleShot(kPollMs, this, &ScriptDriver::next);
        return;
    }
    // Cleared before each run; a step sets it when it must be run again.
    m_retry = false;
    const QString why = run(step);
    if (!why.isEmpty()) {
        fail(step, why);
        return;
    }
    // m_stepStarted is reset only on advancing, so time spent waiting for idleness and on retries
    // counts towards a step's sleep, wait and scan limits.
    if (!m_retry) {
        ++m_index;
        m_stepStarted = QDateTime::currentMSecsSinceEpoch();
    }
    // Let bindings and rendering settle before the next step.
    QTimer::singleShot(m_retry ? kPollMs : 60, this, &ScriptDriver::next);
}

void ScriptDriver::fail(const ScriptStep& step, const QString& why)
{
    std::fprintf(stderr, "korvel-movil: script line %d: %s: %s\n", step.line, qPrintable(step.text), qPrintable(why));
    std::fflush(stderr);
    // No further tick is scheduled, so the script stops at this step.
    emit finished(1);
}

QString ScriptDriver::run(const ScriptStep& step)
{
    const QString& verb = step.verb;
    const QString name = step.args.value(0);
    if (verb == u"tap")
        return tap(name);
    if (verb == u"type")
        return type(name, step.args.value(1));
    if (verb == u"key")
        return key(name);
    if (verb == u"draw")
        return draw(name, step.args.mid(1));
    if (verb == u"scan")
        return scan(unquote(name));
    if (verb == u"dump") {
        // Each dump writes one compact JSON line to stdout.
        const QByteArray line = dump();
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return {};
    }
    if (verb == u"shot") {
        const QImage image = m_window.grabWindow();
        if (image.isNull() || !image.save(unquote(name), "PNG"))
            return QStringLiteral("cannot write ") + unquote(name);
        return {};
    }
    if (verb == u"sleep" || verb == u"wait") {
        const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - m_stepStarted;
        if (verb == u"sleep") {
            bool ok = false;
            const int ms = name.toInt(&ok);
            if (!ok || ms < 0)
                return QStringLiteral("not a number of milliseconds");
            // `sleep 500` retries every 40 ms until 500 ms have passed since the step's start.
            m_retry = elapsed < ms;
            return {};
        }
        bool ok = true;
        // The timeout is the optional second argument in seconds, 10 by default; `wait Page 0`
        // fails as not a number.
        const double seconds = step.args.size() > 1 ? step.args[1].toDouble(&ok) : 10.0;
        if (!ok || seconds <= 0)
            return QStringLiteral("not a number of seconds");
        const QString target = unquote(name);
        // Matches the page name against the unquoted target, or an item via find with the raw
        // name, so `wait "Save"` accepts a page named Save or a shown item whose text is Save.
        if (m_shell.navigator()->pageName() == target || find(name))
            return {};
        if (elapsed > qint64(seconds * 1000))
            return QStringLiteral("%1 did not show within %2 s").arg(target).arg(seconds);
        m_retry = true;
        return {};
    }
    return QStringLiteral("unknown step");
}

QQuickItem* ScriptDriver::find(const QString& name) const
{
    // Depth-first in child order, the first match wins; hidden items and everything inside them
    // are skipped.
    const bool byText = isQuoted(name);
    const QString wanted = unquote(name);
    QQuickItem* found = nullptr;
    walk(m_window.contentItem(), [&](QQuickItem* item) {
        if (found || !shown(item))
            return false;
        const bool match = byText
            ? (item->property("text").toString() == wanted || item->property("placeholderText").toString() == wanted)
            : item->objectName() == wanted;
        if (match) {
            found = item;
            return false;
        }
        return true;
    });
    return found;
}

bool ScriptDriver::ensureOnScreen(QQuickItem* item) const
{
    auto inside = [&] {
        const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        return c.x() >= 0 && c.y() >= 0 && c.x() < m_window.width() && c.y() < m_window.height();
    };
    if (inside())
        return true;
    // Scrolls each Flickable ancestor to centre the item vertically, clamped to the content. For
    // contentHeight 1000, height 400 and an item 40 high at y 900: 900 − 200 + 20 = 720, clamped
    // to 600. Horizontal position is never changed.
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        auto* content = p->property("contentItem").value<QQuickItem*>();
        if (!content)
            continue;
        const QPointF at = item->mapToItem(content, QPointF(0, 0));
        const double maxY = std::max(0.0, p->property("contentHeight").toDouble() - p->height());
        const double y = std::clamp(at.y() - p->height() / 2 + item->height() / 2, 0.0, maxY);
        p->setProperty("contentY", y);
        // Lets the new contentY move the items before the item is checked again.
        QCoreApplication::processEvents();
        if (inside())
            return true;
    }
    return inside();
}

QString ScriptDriver::tap(const QString& name)
{
    QQuickItem* item = find(name);
    if (!item)
        return QStringLiteral("no visible item ") + name;
    if (!item->isEnabled()) {
        // As a user would, give it a moment (a message box takes no tap
        // while it settles).
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Remembers when the item was first seen disabled, across retries; cleared on success and
        // on giving up.
        if (m_disabledSince == 0)
            m_disabledSince = now;
        m_retry = now - m_disabledSince < kEnableWaitMs;
        if (m_retry)
            return {};
        m_disabledSince = 0;
        return name + QStringLiteral(" is disabled");
    }
    m_disabledSince = 0;
    if (!ensureOnScreen(item))
        return name + QStringLiteral(" is outside the window");
    const QPoint center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    // A real click at the centre in window coordinates, so whatever lies on top at that point
    // receives it.
    QTest::mouseClick(&m_window, Qt::LeftButton, {}, center);
    return {};
}

QString ScriptDriver::type(const QString& name, const QString& text)
{
    QQuickItem* item = find(name);
    if (!item)
        return QStringLiteral("no visible item ") + name;
    if (!item->isEnabled())
        return name + QStringLiteral(" is disabled");
    // Its result is not checked here, since focus is given directly rather than by a click.
    ensureOnScreen(item);
    item->forceActiveFocus(Qt::MouseFocusReason);
    if (!item->hasActiveFocus())
        return name + QStringLiteral(" does not take the focus");
    // Invoked by name: items without selectAll keep their content, and the typed text is inserted
    // instead of replacing it.
    QMetaObject::invokeMethod(item, "selectAll");
    if (text.isEmpty()) {
        // With an empty text, Backspace deletes the selection and so clears the field.
        QTest::keyClick(&m_window, Qt::Key_Backspace);
    } else {
        // Committed as an input method would, to the application's focus object, which may be an
        // inner editor rather than the item itself.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QObject* target = QGuiApplication::focusObject() ? QGuiApplication::focusObject() : item;
        QCoreApplication::sendEvent(target, &commit);
    }
    // Only items with a text property are checked; the text must then equal exactly what was
    // typed.
    if (itemText(item) != text && item->property("text").isValid())
        return QStringLiteral("%1 holds \"%2\" after typing").arg(name, itemText(item));
    return {};
}

QString ScriptDriver::key(const QString& name)
{
    // Enter is sent as Return.
    static const QHash<QString, Qt::Key> keys{{"Back", Qt::Key_Back},
                                              {"Escape", Qt::Key_Escape},
                                              {"Enter", Qt::Key_Return},
                                              {"Tab", Qt::Key_Tab},
                                              {"Menu", Qt::Key_Menu}};
    const auto it = keys.find(name);
    if (it == keys.end())
        return QStringLiteral("unknown key ") + name;
    QTest::keyClick(&m_window, it.value());
    return {};
}

QString ScriptDriver::draw(const QString& name, const QStringList& points)
{
    QQuickItem* item = find(name);
    if (!item)
        return QStringLiteral("no visible item ") + name;
    ensureOnScreen(item);
    QList<QPoint> path;
    for (const QString& p : points) {
        // Points are "x,y" in the item's own coordinates, such as "10,20", mapped to the window.
        const QStringList xy = p.split(QLatin1Char(','));
        bool okX = false, okY = false;
        const double x = xy.value(0).toDouble(&okX);
        const double y = xy.value(1).toDouble(&okY);
        if (xy.size() != 2 || !okX || !okY)
            return QStringLiteral("not a point: ") + p;
        path << item->mapToScene(QPointF(x, y)).toPoint();
    }
    if (path.isEmpty())
        return QStringLiteral("no points");
    // Press at the first point, move through the rest with 10 ms between moves, release at the
    // last; a single point makes a click.
    QTest::mousePress(&m_window, Qt::LeftButton, {}, path.first());
    for (qsizetype i = 1; i < path.size(); ++i)
        QTest::mouseMove(&m_window, path[i], 10);
    QTest::mouseRelease(&m_window, Qt::LeftButton, {}, path.last());
    return {};
}

// Like a camera held over the code: the picture goes to the scanner frame
// after frame until it reads a code and closes.
QString ScriptDriver::scan(const QString& file)
{
    QQuickItem* overlay = find(QStringLiteral("LayoutBarCode"));
    // The scanner is reached through the item named LayoutBarCode and its controller property.
    auto* scanner = overlay ? overlay->property("controller").value<ScannerController*>() : nullptr;
    const bool open = scanner && scanner->isVisible();
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - m_stepStarted;
    // The first run loads the picture on another thread and keeps the step retrying.
    if (!m_scanning) {
        if (!open)
            return QStringLiteral("no scanner is open (a scan button opens it)");
        m_scanning = true;
        m_scanShown = false;
        m_scanPicture = QtConcurrent::run(readPictureForDecoding, file);
        m_retry = true;
        return {};
    }
    m_retry = true;
    // Polls until the picture has loaded.
    if (!m_scanPicture.isFinished())
        return {};
    const QImage picture = m_scanPicture.result();
    QString why;
    if (picture.isNull())
        why = QStringLiteral("cannot read a picture from ") + file;
    else if (!open && !m_scanShown)
        why = QStringLiteral("the scanner closed before it was shown the picture");
    else if (open && elapsed > kScanTimeoutMs)
        why = QStringLiteral("the scanner read no code in %1 within %2 s").arg(file).arg(kScanTimeoutMs / 1000);
    // The scanner closing after it was shown the picture means a code was read.
    if (!why.isEmpty() || !open) {
        m_scanning = false;
        m_retry = false;
        return why; // empty: the code was read and the scanner closed
    }
    // The same picture is offered again on each retry, about every 40 ms, until the scanner closes
    // or the timeout passes.
    scanner->submitFrame(picture);
    m_scanShown = true;
    return {};
}

QByteArray ScriptDriver::dump() const
{
    // The JSON has page, title, toolbar, message, items and lists.
    Navigator& nav = *m_shell.navigator();
    QJsonObject out;
    out.insert(QStringLiteral("page"), nav.pageName());
    out.insert(QStringLiteral("title"), nav.title());
    QJsonArray toolbar, items, lists;
    QQuickItem* header = nullptr;
    // Hidden items and their insides are left out of every part.
    walk(m_window.contentItem(), [&](QQuickItem* item) {
        if (!shown(item))
            return false;
        const QString name = item->objectName();
        if (name == u"HeaderToolBar")
            header = item;
        // Each shown list or grid view is listed with the rows of its model.
        if (item->inherits("QQuickListView") || item->inherits("QQuickGridView")) {
            QJsonObject list;
            list.insert(QStringLiteral("name"), name);
            list.insert(QStringLiteral("rows"), QJsonArray::fromStringList(modelRows(item->property("model"))));
            lists.append(list);
        }
        // Only items with an objectName appear among the items, with their window box as x, y,
        // width and height.
        if (!name.isEmpty()) {
            QJsonObject entry;
            entry.insert(QStringLiteral("name"), name);
            if (item->property("text").isValid() || item->property("currentText").isValid())
                entry.insert(QStringLiteral("text"), itemText(item));
            if (item->property("checkable").toBool())
                entry.insert(QStringLiteral("checked"), item->property("checked").toBool());
            entry.insert(QStringLiteral("enabled"), item->isEnabled());
            const QRect box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
            entry.insert(QStringLiteral("box"), QJsonArray{box.x(), box.y(), box.width(), box.height()});
            items.append(entry);
        }
        return true;
    });
    if (header) {
        // Toolbar entries are names ending in Btn inside the header and of non-zero width.
        walk(header, [&](QQuickItem* item) {
            if (!shown(item) || item->width() <= 0)
                return false;
            if (item != header && item->objectName().endsWith(QLatin1String("Btn")))
                toolbar.append(item->objectName());
            return true;
        });
    }
    out.insert(QStringLiteral("toolbar"), toolbar);
    const Messages& msg = *m_shell.messages();
    if (msg.msgVisible()) {
        QJsonObject box;
        box.insert(QStringLiteral("title"), msg.msgTitulo());
        box.insert(QStringLiteral("text"), msg.msgCaption());
        box.insert(QStringLiteral("kind"), msg.msgKind());
        out.insert(QStringLiteral("message"), box);
    } else {
        // No message box showing gives a null message.
        out.insert(QStringLiteral("message"), QJsonValue::Null);
    }
    out.insert(QStringLiteral("items"), items);
    out.insert(QStringLiteral("lists"), lists);
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

} // namespace korvel
