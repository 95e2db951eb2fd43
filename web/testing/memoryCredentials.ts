import type { CredentialStore } from "../service/vault";

/** What the program answers for every credential call while its keyring is locked. */
export const KEYRING_LOCKED =
  "Couldn't access platform secure storage: the keyring is locked; answer its password prompt, then try again";

/** The credential store in memory, answering as the native commands do. */
export class MemoryCredentials implements CredentialStore {
  /** While set, every call fails with this text and nothing changes, as a locked keyring does. */
  refusal: string | null = null;

  constructor(public token: string | null = null) {}

  private answer() {
    if (this.refusal !== null) throw this.refusal;
  }

  async get() {
    this.answer();
    return this.token;
  }

  async set(token: string) {
    this.answer();
    this.token = token;
  }

  async clear(expected?: string | null) {
    this.answer();
    if (expected != null && this.token !== expected) return false;
    this.token = null;
    return true;
  }
}

export const TOKEN_A = `qx_native_${"a".repeat(64)}`;
export const TOKEN_B = `qx_native_${"b".repeat(64)}`;
