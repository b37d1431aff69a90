/*
 * Decides which UiService answers: one installed by setService wins over the desktop one, and
 * having neither stops the program with qFatal. The message() shorthand also keeps the notice
 * hold. While a hold exists, boxes with Ok alone go to its receiver and its list and are answered
 * Ok without asking. Every other box is still asked. The hold lives in a function-local static
 * optional, and releaseNotices empties and resets it.
 */
#include "platform/ui/UiService.h"

#include <QtGlobal>

namespace ui {

namespace {

// Plain pointers, set before main() by the dialogs' library: constant-initialised, so the order
// of the start-up registrations cannot undo them.
constinit UiService *g_installed = nullptr;
constinit UiService *g_desktop = nullptr;

struct NoticeHold
{
    std::function<void(const Message &)> held;
    std::vector<Message> notices;
};
std::optional<NoticeHold> &noticeHold()
{
    static std::optional<NoticeHold> hold;
    return hold;
}

} // namespace

UiService &service()
{
    if (g_installed)
        return *g_installed;
    if (!g_desktop)
        qFatal("No dialogs to ask the operator with: the program lacks lumora_platform_widgets");
    return *g_desktop;
}

void setService(UiService *service)
{
    g_installed = service;
}

void setDesktopService(UiService *service)
{
    g_desktop = service;
}

Answer message(const QString &text, const QString &title, Icon icon, Buttons buttons,
               QWidget *owner)
{
    Message m{text, title, icon, buttons, std::nullopt};
    // Only Buttons::Ok is held; OkCancel and every other set still reach the service.
    if (auto &hold = noticeHold(); hold && buttons == Buttons::Ok) {
        // The receiver sees the box before it is moved into the list.
        if (hold->held)
            hold->held(m);
        hold->notices.push_back(std::move(m));
        return Answer::Ok;
    }
    return service().message(m, owner);
}

void holdNotices(std::function<void(const Message &)> held)
{
    if (!noticeHold())
        noticeHold() = NoticeHold{std::move(held), {}};
}

std::vector<Message> releaseNotices()
{
    std::vector<Message> notices;
    // With no hold in force the result is an empty list.
    if (noticeHold())
        notices = std::move(noticeHold()->notices);
    noticeHold().reset();
    return notices;
}

} // namespace ui
