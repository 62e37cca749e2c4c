/*
 * Gathers what Qt logs while the platform plugin starts, so that a failed start can be explained
 * in one line. The constructor installs Hold, which files messages in `held`; a fatal one goes to
 * EndWithOneLine, which builds the line from them and does not return. Otherwise the destructor
 * replays them. The state belongs to the process, guarded by watchMutex, so watches must not
 * overlap: a second would save Hold itself as passOn.
 */
#include "platform/ui/qt/detail/platform_start.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace ui::detail {

namespace {

// Copies the strings, as the context's pointers need not outlive the handler's call.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

std::mutex watchMutex;
bool watching = false;
std::string program;
QtMessageHandler passOn = nullptr;
std::vector<HeldMessage> held;

// Qt's text as one clause: its lines joined, without the blanks and full stops at their ends.
std::string Clause(const QString& text)
{
    // "Not found.\n Try again.\n" becomes "Not found. Try again".
    QStringList pieces;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        QString piece = line.trimmed();
        while (piece.endsWith('.')) piece.chop(1);
        if (!piece.isEmpty()) pieces.append(piece);
    }
    return pieces.join(". ").toStdString();
}

// The platform abstraction's own complaints say why the plugin did not start (not found, no display);
// Qt's fatal text adds the plugins it has, or stands alone where it is about something else.
[[noreturn]] void EndWithOneLine(const QString& fatal)
{
    std::vector<std::string> reasons;
    for (const HeldMessage& message : held) {
        if (message.category.startsWith("qt.qpa")) reasons.push_back(Clause(message.text));
    }
    const QString availableLead = QStringLiteral("Available platform plugins are:");
    const qsizetype available = fatal.indexOf(availableLead);
    reasons.push_back(available >= 0
                          ? "available platform plugins: " + Clause(fatal.mid(available + availableLead.size()))
                          : Clause(fatal));
    std::string line = program + ": the window system did not start";
    for (std::size_t i = 0; i < reasons.size(); ++i) line += (i == 0 ? ": " : "; ") + reasons[i];
    line += '\n';
    std::fputs(line.c_str(), stderr);
    // _Exit need not flush streams. It runs no destructors or exit handlers, which could log and
    // wait for watchMutex, still locked by Hold.
    std::fflush(stderr);
    std::_Exit(2);
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    std::unique_lock lock(watchMutex);
    // A message can still arrive here between the watch's end and the handler's removal.
    if (!watching) {
        lock.unlock();
        passOn(type, context, text);
        return;
    }
    if (type == QtFatalMsg) EndWithOneLine(text);
    held.push_back({type, context.file, context.function, context.category, context.line, text});
}

}  // namespace

PlatformStartWatch::PlatformStartWatch(std::string programName)
{
    const std::lock_guard lock(watchMutex);
    program = std::move(programName);
    watching = true;
    passOn = qInstallMessageHandler(Hold);
}

PlatformStartWatch::~PlatformStartWatch()
{
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(watchMutex);
        watching = false;
        // Taken out under the lock, replayed outside it: passOn may log in turn.
        messages.swap(held);
    }
    qInstallMessageHandler(passOn);
    for (const HeldMessage& message : messages) {
        const QMessageLogContext context(message.file.constData(), message.line, message.function.constData(),
                                         message.category.constData());
        passOn(message.type, context, message.text);
    }
}

}  // namespace ui::detail
