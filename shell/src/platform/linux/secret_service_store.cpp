// The credential store over the Secret Service (gnome-keyring, KWallet …),
// through libsecret. Every operation works on the default collection, and only
// once it is known to exist and to be unlocked: a search that finds nothing
// then really means that nothing is stored, and is never a connection gone wrong.
#include <libsecret/secret.h>

#include <memory>

#include "platform/credential_store.h"
#include "platform/utf8.h"

namespace quillory::platform {
namespace {

// The generic schema that other Secret Service clients read as well.
SecretSchema make_schema() {
  // Zero-initialising leaves the unused attribute slots with null names, and a null name ends
  // libsecret's attribute list.
  SecretSchema schema{};
  schema.name = "org.freedesktop.Secret.Generic";
  // Lookups match on service and username only, not on the schema name, so items that other
  // clients stored with those two attributes are found as well.
  schema.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
  schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
  schema.attributes[1] = {"username", SECRET_SCHEMA_ATTRIBUTE_STRING};
  return schema;
}
// Built once at static initialisation, because every libsecret call below takes its address.
const SecretSchema kSchema = make_schema();

// These deleters hand glib objects to unique_ptr, so each reference is released exactly once, on
// every return path.
struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using Ref = std::unique_ptr<T, Unref>;

struct FreeItems {
  // Search results hold one reference per item: g_list_free_full drops those references and then
  // frees the list nodes.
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
  // The error may be null even when a call failed. g_clear_error frees it and nulls only this
  // local copy.
  std::string message = error ? error->message : "unknown error";
  g_clear_error(&error);
  return message;
}

Failure no_access(const std::string& why) { return fail("Couldn't access platform secure storage: " + why); }
Failure store_failure(GError* error) { return fail("Platform secure storage failure: " + message_of(error)); }

Attributes attributes_of(const CredentialEntry& entry) {
  // The name and value pairs end with nullptr. The table lives only until the end of the full
  // expression that uses it.
  return Attributes(
      secret_attributes_build(&kSchema, "service", entry.service.c_str(), "username", entry.user.c_str(), nullptr));
}

// The default collection, unlocked (asking the user through the desktop's prompt
// when it is locked).
Result<Ref<SecretCollection>> open_default_collection() {
  GError* error = nullptr;
  // Opening a session is what lets the search load secrets and lets items be created with a value.
  Ref<SecretService> service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
  if (!service) return no_access(message_of(error));
  Ref<SecretCollection> collection(secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, &error));
  // A null collection with no error means that no collection carries the default alias.
  if (error) return no_access(message_of(error));
  if (!collection) return no_access("there is no default keyring");
  if (!secret_collection_get_locked(collection.get())) return collection;

  // A one-node list on the stack hands the collection to the unlock call, which takes a list;
  // nothing frees this node.
  GList locked{collection.get(), nullptr, nullptr};
  GList* unlocked = nullptr;
  const gint count = secret_service_unlock_sync(service.get(), &locked, nullptr, &unlocked, &error);
  // Only the returned count matters, so the list of unlocked objects is freed at once.
  g_list_free_full(unlocked, g_object_unref);
  if (error) return no_access(message_of(error));
  // No error but nothing unlocked still leaves the keyring locked.
  if (count < 1) return no_access("the keyring is locked");
  return collection;
}

Result<ItemList> find_items(SecretCollection* collection, const CredentialEntry& entry, SecretSearchFlags flags) {
  GError* error = nullptr;
  // A null list with no error is an empty result, not a failure.
  ItemList items(
      secret_collection_search_sync(collection, &kSchema, attributes_of(entry).get(), flags, nullptr, &error));
  if (error) return store_failure(error);
  return items;
}

class SecretServiceStore : public CredentialStore {
 public:
  Result<std::optional<std::string>> read(const CredentialEntry& entry) override {
    auto collection = open_default_collection();
    if (!collection.ok()) return collection.failure();
    // Without SECRET_SEARCH_ALL at most one item comes back, and LOAD_SECRETS loads its secret
    // with it.
    auto items = find_items(collection.value().get(), entry, SECRET_SEARCH_LOAD_SECRETS);
    if (!items.ok()) return items.failure();
    // An empty result is the answer "nothing stored".
    if (!items.value()) return std::optional<std::string>{};

    Value value(secret_item_get_secret(static_cast<SecretItem*>(items.value()->data)));
    // A null value means the secret was not loaded with the item.
    if (!value) return fail("Platform secure storage failure: the stored secret was not loaded");
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    // The explicit length keeps embedded NUL bytes. Only the UTF-8 check decides whether the text
    // is accepted.
    std::string secret(bytes, length);
    if (!is_valid_utf8(secret)) return fail("Data is not UTF-8 encoded");
    return std::optional<std::string>{std::move(secret)};
  }

  Status write(const CredentialEntry& entry, const std::string& secret) override {
    auto collection = open_default_collection();
    if (!collection.ok()) return collection.failure();
    Value value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    // For example, user "me" and service "svc" give the label "me.svc".
    const std::string label = entry.user + "." + entry.service;
    GError* error = nullptr;
    // CREATE_REPLACE overwrites an item that has the same attributes instead of adding a second
    // one.
    Ref<SecretItem> item(secret_item_create_sync(collection.value().get(), &kSchema, attributes_of(entry).get(),
                                                 label.c_str(), value.get(), SECRET_ITEM_CREATE_REPLACE, nullptr,
                                                 &error));
    if (!item) return store_failure(error);
    return success();
  }

  Result<bool> remove(const CredentialEntry& entry) override {
    auto collection = open_default_collection();
    if (!collection.ok()) return collection.failure();
    // SECRET_SEARCH_ALL returns every matching item, so duplicates are deleted too; no secrets are
    // loaded.
    auto items = find_items(collection.value().get(), entry, SECRET_SEARCH_ALL);
    if (!items.ok()) return items.failure();
    for (GList* item = items.value().get(); item; item = item->next) {
      GError* error = nullptr;
      // The first failed deletion ends the loop, and deletions already done stay done.
      if (!secret_item_delete_sync(static_cast<SecretItem*>(item->data), nullptr, &error)) return store_failure(error);
    }
    // true exactly when the search found at least one item.
    return items.value() != nullptr;
  }
};

}  // namespace

CredentialStore& system_credential_store() {
  // A function-local static, created on first use; its initialisation is thread-safe.
  static SecretServiceStore store;
  return store;
}

}  // namespace quillory::platform
