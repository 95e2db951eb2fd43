// The credential store over the Secret Service (gnome-keyring, KWallet …),
// through libsecret. Every operation works on the default collection, and only
// once it is known to exist and to be unlocked: a search that finds nothing
// then really means that nothing is stored, and is never a connection gone wrong.
//
// The commands run on the event loop, so nothing here waits long: every call to
// the service is bounded (bounded_call), and a locked keyring is never waited
// for. Its password prompt is shown once, the command fails at once asking the
// user to answer it, and the prompt's end is watched on the event loop.
#include <gio/gio.h>
#include <libsecret/secret.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "base/utf8.h"
#include "linux/secret_service_context.h"
#include "platform/credential_store.h"

namespace quillory::platform {
namespace {

// A service on this machine answers in milliseconds; one that takes longer is stuck.
constexpr guint kReplyWaitMs = 2000;
constexpr const char* kLateReply = "the Secret Service did not answer within 2 seconds";

constexpr const char* kPromptInterface = "org.freedesktop.Secret.Prompt";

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

struct UnrefVariant {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, UnrefVariant>;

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

// Runs one asynchronous operation to its end on the calls' own main context, as
// libsecret's own blocking calls do on a context of their own each, but cancels
// it once it has taken kReplyWaitMs (theirs wait for the bus's 25 seconds).
// What was queued there since the last call runs first. `start` begins it with
// (cancellable, callback, data); `finish` takes (result, error) and gives its value.
template <class Start, class Finish>
auto bounded_call(Start start, Finish finish, GError** error) {
  struct Call {
    GCancellable* cancellable = g_cancellable_new();
    GAsyncResult* result = nullptr;
    bool late = false;
  } call;
  GMainContext* context = secret_service_context();
  g_main_context_push_thread_default(context);
  GSource* timer = g_timeout_source_new(kReplyWaitMs);
  g_source_set_callback(
      timer,
      [](gpointer data) -> gboolean {
        auto* call = static_cast<Call*>(data);
        call->late = true;
        g_cancellable_cancel(call->cancellable);
        return G_SOURCE_REMOVE;
      },
      &call, nullptr);
  g_source_attach(timer, context);
  start(
      call.cancellable,
      [](GObject*, GAsyncResult* result, gpointer data) {
        static_cast<Call*>(data)->result = G_ASYNC_RESULT(g_object_ref(result));
      },
      &call);
  // A cancelled operation still ends, at once, with its callback.
  while (!call.result) g_main_context_iteration(context, TRUE);
  g_source_destroy(timer);
  g_source_unref(timer);
  g_main_context_pop_thread_default(context);

  auto value = finish(call.result, error);
  g_object_unref(call.result);
  g_object_unref(call.cancellable);
  if (call.late && g_error_matches(*error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_clear_error(error);
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT, kLateReply);
  }
  return value;
}

// Tells the session bus connection that libsecret shares to outlive its bus: a
// shared connection ends the program when the bus goes away unless told not
// to, and the commands fail with the bus's message instead.
Status keep_running_without_bus() {
  GError* error = nullptr;
  Ref<GDBusConnection> bus(
      bounded_call([](GCancellable* cancellable, GAsyncReadyCallback done,
                      gpointer data) { g_bus_get(G_BUS_TYPE_SESSION, cancellable, done, data); },
                   [](GAsyncResult* result, GError** error) { return g_bus_get_finish(result, error); }, &error));
  if (!bus) return no_access(message_of(error));
  g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
  return success();
}

// One D-Bus method call to the service, bounded as above.
GVariant* call_method(GDBusConnection* bus, const char* service_name, const char* path, const char* interface,
                      const char* method, GVariant* arguments, const GVariantType* reply_type, GError** error) {
  return bounded_call(
      [&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
        g_dbus_connection_call(bus, service_name, path, interface, method, arguments, reply_type,
                               G_DBUS_CALL_FLAGS_NONE, -1, cancellable, done, data);
      },
      [&](GAsyncResult* result, GError** error) { return g_dbus_connection_call_finish(bus, result, error); }, error);
}

// The keyring's password prompt that this process has shown, until it ends:
// answered, dismissed, or gone with the service that showed it. Its signals
// arrive on the context of whoever began the watch: the event loop's.
class PromptWatch {
 public:
  PromptWatch() = default;
  PromptWatch(const PromptWatch&) = delete;
  PromptWatch& operator=(const PromptWatch&) = delete;
  ~PromptWatch() { end(); }

  bool open() const { return bus_ != nullptr; }

  // Begun before the prompt shows, so that no end of it is missed.
  void begin(GDBusConnection* bus, const char* service_name, const char* prompt) {
    bus_ = G_DBUS_CONNECTION(g_object_ref(bus));
    completed_ = g_dbus_connection_signal_subscribe(bus, nullptr, kPromptInterface, "Completed", prompt, nullptr,
                                                    G_DBUS_SIGNAL_FLAGS_NONE, on_end, this, nullptr);
    owner_changed_ = g_dbus_connection_signal_subscribe(bus, "org.freedesktop.DBus", "org.freedesktop.DBus",
                                                        "NameOwnerChanged", "/org/freedesktop/DBus", service_name,
                                                        G_DBUS_SIGNAL_FLAGS_NONE, on_end, this, nullptr);
  }

  void end() {
    if (!bus_) return;
    g_dbus_connection_signal_unsubscribe(bus_, completed_);
    g_dbus_connection_signal_unsubscribe(bus_, owner_changed_);
    g_clear_object(&bus_);
  }

 private:
  static void on_end(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                     gpointer watch) {
    static_cast<PromptWatch*>(watch)->end();
  }

  GDBusConnection* bus_ = nullptr;
  guint completed_ = 0;
  guint owner_changed_ = 0;
};

Result<ItemList> find_items(SecretCollection* collection, const CredentialEntry& entry, SecretSearchFlags flags) {
  Attributes attributes = attributes_of(entry);
  GError* error = nullptr;
  ItemList items(bounded_call(
      [&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
        secret_collection_search(collection, &kSchema, attributes.get(), flags, cancellable, done, data);
      },
      [&](GAsyncResult* result, GError** error) { return secret_collection_search_finish(collection, result, error); },
      &error));
  if (error) return store_failure(error);
  return items;
}

// Runs, once an operation has let go of its objects, what their going queued on
// the calls' context (the ends of their signal subscriptions), so that a command
// leaves nothing queued behind it.
struct LeftoversRun {
  LeftoversRun() = default;
  LeftoversRun(const LeftoversRun&) = delete;
  LeftoversRun& operator=(const LeftoversRun&) = delete;
  ~LeftoversRun() {
    while (g_main_context_iteration(secret_service_context(), FALSE)) {
    }
  }
};

class SecretServiceStore : public CredentialStore {
 public:
  Result<std::optional<std::string>> read(const CredentialEntry& entry) override {
    LeftoversRun leftovers;
    auto collection = open_default_collection();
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
    LeftoversRun leftovers;
    auto collection = open_default_collection();
    if (!collection.ok()) return collection.failure();
    Value value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    Attributes attributes = attributes_of(entry);
    const std::string label = entry.user + "." + entry.service;
    GError* error = nullptr;
    Ref<SecretItem> item(bounded_call(
        [&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
          secret_item_create(collection.value().get(), &kSchema, attributes.get(), label.c_str(), value.get(),
                             SECRET_ITEM_CREATE_REPLACE, cancellable, done, data);
        },
        [](GAsyncResult* result, GError** error) { return secret_item_create_finish(result, error); }, &error));
    if (!item) return store_failure(error);
    return success();
  }

  Result<bool> remove(const CredentialEntry& entry) override {
    LeftoversRun leftovers;
    auto collection = open_default_collection();
    if (!collection.ok()) return collection.failure();
    auto items = find_items(collection.value().get(), entry, SECRET_SEARCH_ALL);
    if (!items.ok()) return items.failure();
    for (GList* each = items.value().get(); each; each = each->next) {
      auto* item = static_cast<SecretItem*>(each->data);
      GError* error = nullptr;
      const gboolean deleted = bounded_call(
          [&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
            secret_item_delete(item, cancellable, done, data);
          },
          [&](GAsyncResult* result, GError** error) { return secret_item_delete_finish(item, result, error); }, &error);
      if (!deleted) return store_failure(error);
    }
    return items.value() != nullptr;
  }

 private:
  // The default collection, when it is unlocked.
  Result<Ref<SecretCollection>> open_default_collection() {
    if (auto bus = keep_running_without_bus(); !bus.ok()) return bus.failure();
    GError* error = nullptr;
    Ref<SecretService> service(bounded_call(
        [](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
          secret_service_get(SECRET_SERVICE_OPEN_SESSION, cancellable, done, data);
        },
        [](GAsyncResult* result, GError** error) { return secret_service_get_finish(result, error); }, &error));
    if (!service) return no_access(message_of(error));
    Ref<SecretCollection> collection(bounded_call(
        [&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
          secret_collection_for_alias(service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable,
                                      done, data);
        },
        [](GAsyncResult* result, GError** error) { return secret_collection_for_alias_finish(result, error); },
        &error));
    if (error) return no_access(message_of(error));
    if (!collection) return no_access("there is no default keyring");
    if (!secret_collection_get_locked(collection.get())) return collection;
    if (!can_prompt()) {
      return no_access("the keyring is locked, and without a display nobody can be asked for its password");
    }
    // While its prompt is open, the keyring is not asked again: that would queue another.
    if (!prompt_.open()) {
      auto unlocked = request_unlock(service.get(), collection.get());
      if (!unlocked.ok()) return unlocked.failure();
      if (unlocked.value()) return collection;
    }
    return no_access("the keyring is locked; answer its password prompt, then try again");
  }

  // Asks the service to unlock the collection: true when it did so at once;
  // else it gave a prompt, which is shown and watched, not waited for.
  Result<bool> request_unlock(SecretService* service, SecretCollection* collection) {
    GDBusProxy* proxy = G_DBUS_PROXY(service);
    GDBusConnection* bus = g_dbus_proxy_get_connection(proxy);
    const char* service_name = g_dbus_proxy_get_name(proxy);
    const char* path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection));
    GError* error = nullptr;
    Variant reply(call_method(bus, service_name, g_dbus_proxy_get_object_path(proxy), "org.freedesktop.Secret.Service",
                              "Unlock", g_variant_new("(@ao)", g_variant_new_objv(&path, 1)), G_VARIANT_TYPE("(aoo)"),
                              &error));
    if (!reply) return no_access(message_of(error));
    GVariant* unlocked = nullptr;
    const gchar* prompt = nullptr;
    g_variant_get(reply.get(), "(@ao&o)", &unlocked, &prompt);
    const gsize count = g_variant_n_children(unlocked);
    g_variant_unref(unlocked);
    if (std::string_view(prompt) == "/") {
      if (count < 1) return no_access("the keyring is locked");
      return true;
    }
    prompt_.begin(bus, service_name, prompt);
    Variant shown(
        call_method(bus, service_name, prompt, kPromptInterface, "Prompt", g_variant_new("(s)", ""), nullptr, &error));
    if (!shown) {
      prompt_.end();
      return no_access(message_of(error));
    }
    return false;
  }

  PromptWatch prompt_;
};

}  // namespace

GMainContext* secret_service_context() {
  static GMainContext* const context = g_main_context_new();
  return context;
}

CredentialStore& system_credential_store() {
  static SecretServiceStore store;
  return store;
}

}  // namespace quillory::platform
