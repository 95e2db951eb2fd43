#pragma once
// The one main context of the program's calls to the Secret Service: what
// libsecret and the bus connection tie to it during a call (the shared service
// object's signal subscriptions among them) is run on it by the next call, and
// only while a call runs.
#include <glib.h>

namespace quillory::platform {

GMainContext* secret_service_context();

}  // namespace quillory::platform
