import { createSerialQueue } from "../base/serialQueue";

/** Where the access token lives; `clear` with a token removes only that token, and then yields false when nothing was removed. */
export interface CredentialStore {
  get(): Promise<string | null>;
  set(token: string): Promise<void>;
  clear(expected?: string | null): Promise<boolean | void>;
}

export interface SerialVault {
  get(): Promise<string | null>;
  set(token: string): Promise<void>;
  clear(expected?: string | null): Promise<boolean>;
}

/** Runs the store's operations one after another in call order; a failed one never stops the queue. */
export function createSerialVault(store: CredentialStore): SerialVault {
  const queued = createSerialQueue();
  return {
    get: () => queued(() => store.get()),
    set: (token) => queued(() => store.set(token)),
    // The read and the removal are one queued step: nothing of this window comes between them.
    clear: (expected) =>
      queued(async () => {
        if (expected != null && (await store.get()) !== expected) return false;
        return (await store.clear(expected)) !== false;
      }),
  };
}
