import type { Native } from "../desktop/native";
import { NOT_INSTALLED } from "../desktop/native";
import type { CredentialStore } from "../service/vault";

/** The stored access token through the native commands; outside the program nothing is stored. */
export function createCredentialStore(native: Native): CredentialStore {
  if (!native.isDesktop) {
    return {
      get: async () => null,
      set: async () => {
        throw NOT_INSTALLED;
      },
      clear: async () => {},
    };
  }
  return {
    get: () => native.invoke("credential_get"),
    set: async (token) => {
      await native.invoke("credential_set", { token });
    },
    clear: (expected) => native.invoke("credential_clear", { expected: expected ?? null }),
  };
}
