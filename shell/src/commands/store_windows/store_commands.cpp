/*
 * Both commands refuse with the Store-edition message, whatever their arguments.
 */
#include "commands/store_windows/store_commands.h"

namespace quillory {

Status store_startup(std::optional<bool>) { return fail(kStoreEditionOnly); }

Status store_notification(bool, bool) { return fail(kStoreEditionOnly); }

}  // namespace quillory
