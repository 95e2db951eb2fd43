#pragma once
#include <QString>

namespace quillory::fw {

// Runs before the page's own script: sets window.quilloryDesktop over the web channel,
// and window.Notification over the desktop's notification service.
QString desktop_object_script();

}  // namespace quillory::fw
