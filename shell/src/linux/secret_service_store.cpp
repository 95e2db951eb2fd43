// The credential store over the Secret Service (gnome-keyring, KWallet …),
// through libsecret. Every operation works on the default collection, and only
// once it is known to exist and to be unlocked: a search that finds nothing
// then really means that nothing is stored, and is never a connection gone wrong.
#include "linux/secret_service_store.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "base/utf8.h"

namespace quillory::platform {
namespace {

// The generic schema that other Secret Service clients read as well.
SecretSchema make_schema() {
  SecretSchema schema{};
  schema.name = "org.freedesktop.Secret.Generic";
  schema.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
  schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
  schema.attributes[1] = {"username", SECRET_SCHEMA_ATTRIBUTE_STRING};
  return schema;
}
const SecretSchema kSchema = make_schema();

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using Ref = std::unique_ptr<T, Unref>;

struct FreeItems {
  void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using ItemList = std::unique_ptr<GList, FreeItems>;

struct UnrefTable {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, UnrefTable>;

struct UnrefValue {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using Value = std::unique_ptr<SecretValue, UnrefValue>;

// Takes over the error.
std::string message_of(GError* error) {
  std::string message = error ? error->message : "unknown error";
  g_clear_error(&error);
  return message;
}

Failure no_access(const std::string& why) { return fail("Couldn't access platform secure storage: " + why); }
Failure store_failure(GError* error) { return fail("Platform secure storage failure: " + message_of(error)); }

Attributes attributes_of(const CredentialEntry& entry) {
  return Attributes(
      secret_attributes_build(&kSchema, "service", entry.service.c_str(), "username", entry.user.c_str(), nullptr));
}

// Whether the service's password prompt can reach the user: on a display.
bool can_prompt() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

struct UnrefVariant {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, UnrefVariant>;

constexpr const char* kPromptInterface = "org.freedesktop.Secret.Prompt";

// Waits, on a main context of its own, at most `wait` for the answer to the
// service's password prompt. Past that the command gives up and leaves the
// prompt to the service (dismissing it ends gnome-keyring 42).
Status await_prompt(GDBusConnection* bus, const char* service_name, const char* prompt,
                    std::chrono::milliseconds wait) {
  struct Answer {
    bool done = false;
    bool dismissed = true;
    bool timed_out = false;
  } answer;
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  const guint subscription = g_dbus_connection_signal_subscribe(
      bus, nullptr, kPromptInterface, "Completed", prompt, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
         gpointer data) {
        auto* answer = static_cast<Answer*>(data);
        gboolean dismissed = TRUE;
        if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(bv)"))) {
          g_variant_get(parameters, "(bv)", &dismissed, nullptr);
        }
        answer->dismissed = dismissed;
        answer->done = true;
      },
      &answer, nullptr);
  GSource* timer = g_timeout_source_new(static_cast<guint>(wait.count()));
  g_source_set_callback(
      timer,
      [](gpointer data) {
        static_cast<Answer*>(data)->timed_out = true;
        return G_SOURCE_REMOVE;
      },
      &answer, nullptr);
  g_source_attach(timer, context);

  GError* error = nullptr;
  Variant shown(g_dbus_connection_call_sync(bus, service_name, prompt, kPromptInterface, "Prompt",
                                            g_variant_new("(s)", ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                                            &error));
  while (shown && !answer.done && !answer.timed_out) g_main_context_iteration(context, TRUE);

  g_dbus_connection_signal_unsubscribe(bus, subscription);
  g_source_destroy(timer);
  g_source_unref(timer);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  if (!shown) return no_access(message_of(error));
  if (!answer.done) {
    return no_access("the keyring is still locked: nobody answered its password prompt within " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) + " seconds");
  }
  if (answer.dismissed) return no_access("the keyring is locked");
  return success();
}

// Asks the service to unlock the collection, which it may do at once or
// through a password prompt (see await_prompt).
Status unlock(SecretService* service, SecretCollection* collection, std::chrono::milliseconds wait) {
  GDBusProxy* proxy = G_DBUS_PROXY(service);
  GDBusConnection* bus = g_dbus_proxy_get_connection(proxy);
  const char* service_name = g_dbus_proxy_get_name(proxy);
  const char* path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection));
  GError* error = nullptr;
  Variant reply(g_dbus_connection_call_sync(bus, service_name, g_dbus_proxy_get_object_path(proxy),
                                            "org.freedesktop.Secret.Service", "Unlock",
                                            g_variant_new("(@ao)", g_variant_new_objv(&path, 1)),
                                            G_VARIANT_TYPE("(aoo)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error));
  if (!reply) return no_access(message_of(error));
  GVariant* unlocked = nullptr;
  const gchar* prompt = nullptr;
  g_variant_get(reply.get(), "(@ao&o)", &unlocked, &prompt);
  const gsize count = g_variant_n_children(unlocked);
  g_variant_unref(unlocked);
  if (std::string_view(prompt) != "/") return await_prompt(bus, service_name, prompt, wait);
  if (count < 1) return no_access("the keyring is locked");
  return success();
}

// The default collection, unlocked (asking the user through the desktop's prompt
// when it is locked, for a while).
Result<Ref<SecretCollection>> open_default_collection(std::chrono::milliseconds prompt_wait) {
  GError* error = nullptr;
  Ref<SecretService> service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
  if (!service) return no_access(message_of(error));
  Ref<SecretCollection> collection(secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, &error));
  if (error) return no_access(message_of(error));
  if (!collection) return no_access("there is no default keyring");
  if (!secret_collection_get_locked(collection.get())) return collection;
  if (!can_prompt()) {
    return no_access("the keyring is locked, and without a display nobody can be asked for its password");
  }
  if (auto unlocked = unlock(service.get(), collection.get(), prompt_wait); !unlocked.ok()) return unlocked.failure();
  return collection;
}

Result<ItemList> find_items(SecretCollection* collection, const CredentialEntry& entry, SecretSearchFlags flags) {
  GError* error = nullptr;
  ItemList items(
      secret_collection_search_sync(collection, &kSchema, attributes_of(entry).get(), flags, nullptr, &error));
  if (error) return store_failure(error);
  return items;
}

class SecretServiceStore : public CredentialStore {
 public:
  explicit SecretServiceStore(std::chrono::milliseconds prompt_wait) : prompt_wait_(prompt_wait) {}

  Result<std::optional<std::string>> read(const CredentialEntry& entry) override {
    auto collection = open_default_collection(prompt_wait_);
    if (!collection.ok()) return collection.failure();
    auto items = find_items(collection.value().get(), entry, SECRET_SEARCH_LOAD_SECRETS);
    if (!items.ok()) return items.failure();
    if (!items.value()) return std::optional<std::string>{};

    Value value(secret_item_get_secret(static_cast<SecretItem*>(items.value()->data)));
    if (!value) return fail("Platform secure storage failure: the stored secret was not loaded");
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    std::string secret(bytes, length);
    if (!is_valid_utf8(secret)) return fail("Data is not UTF-8 encoded");
    return std::optional<std::string>{std::move(secret)};
  }

  Status write(const CredentialEntry& entry, const std::string& secret) override {
    auto collection = open_default_collection(prompt_wait_);
    if (!collection.ok()) return collection.failure();
    Value value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    const std::string label = entry.user + "." + entry.service;
    GError* error = nullptr;
    Ref<SecretItem> item(secret_item_create_sync(collection.value().get(), &kSchema, attributes_of(entry).get(),
                                                 label.c_str(), value.get(), SECRET_ITEM_CREATE_REPLACE, nullptr,
                                                 &error));
    if (!item) return store_failure(error);
    return success();
  }

  Result<bool> remove(const CredentialEntry& entry) override {
    auto collection = open_default_collection(prompt_wait_);
    if (!collection.ok()) return collection.failure();
    auto items = find_items(collection.value().get(), entry, SECRET_SEARCH_ALL);
    if (!items.ok()) return items.failure();
    for (GList* item = items.value().get(); item; item = item->next) {
      GError* error = nullptr;
      if (!secret_item_delete_sync(static_cast<SecretItem*>(item->data), nullptr, &error)) return store_failure(error);
    }
    return items.value() != nullptr;
  }

 private:
  std::chrono::milliseconds prompt_wait_;
};

}  // namespace

std::unique_ptr<CredentialStore> secret_service_store(std::chrono::milliseconds prompt_wait) {
  return std::make_unique<SecretServiceStore>(prompt_wait);
}

CredentialStore& system_credential_store() {
  static SecretServiceStore store(kUnlockPromptWait);
  return store;
}

}  // namespace quillory::platform
