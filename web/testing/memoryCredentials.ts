import type { CredentialStore } from "../service/vault";

/** The credential store in memory, answering as the native commands do. */
export class MemoryCredentials implements CredentialStore {
  constructor(public token: string | null = null) {}

  async get() {
    return this.token;
  }

  async set(token: string) {
    this.token = token;
  }

  async clear(expected?: string | null) {
    if (expected != null && this.token !== expected) return false;
    this.token = null;
    return true;
  }
}

export const TOKEN_A = `qx_native_${"a".repeat(64)}`;
export const TOKEN_B = `qx_native_${"b".repeat(64)}`;
