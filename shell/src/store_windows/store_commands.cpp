/*
 * Each command first checks its arguments, so malformed input reports the argument error, and only
 * then declines with the Store-edition message.
 */
#include "store_windows/store_commands.h"

namespace quillory {

Status store_startup(const Arguments& args) {
  if (auto enabled = args.optional_boolean("enabled"); !enabled.ok()) return enabled.failure();
  return fail(kStoreEditionOnly);
}

Status store_notification(const Arguments& args) {
  if (auto show = args.boolean("show"); !show.ok()) return show.failure();
  if (auto enabled_message = args.boolean("enabledMessage"); !enabled_message.ok()) return enabled_message.failure();
  return fail(kStoreEditionOnly);
}

}  // namespace quillory
