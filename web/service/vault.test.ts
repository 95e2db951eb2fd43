import { describe, expect, it } from "vitest";
import { MemoryCredentials, TOKEN_A, TOKEN_B } from "../testing/memoryCredentials";
import { createSerialVault, type CredentialStore } from "./vault";

/** A store whose every operation waits for the test and logs when it starts and ends. */
function steppedStore() {
  const log: string[] = [];
  const memory = new MemoryCredentials(TOKEN_A);
  const pending: (() => void)[] = [];
  const step = <T>(name: string, work: () => Promise<T>) => {
    log.push(`${name} start`);
    return new Promise<T>((resolve, reject) =>
      pending.push(() => {
        log.push(`${name} end`);
        work().then(resolve, reject);
      }),
    );
  };
  const store: CredentialStore = {
    get: () => step("get", () => memory.get()),
    set: (token) => step("set", () => memory.set(token)),
    clear: (expected) => step("clear", () => memory.clear(expected)),
  };
  const settle = async () => {
    for (let i = 0; i < 20; i++) {
      await Promise.resolve();
      pending.splice(0).forEach((run) => run());
    }
  };
  return { log, memory, store, settle };
}

describe("createSerialVault", () => {
  it("runs operations one at a time in call order, the conditional clear's read and removal as one step", async () => {
    const { log, memory, store, settle } = steppedStore();
    const vault = createSerialVault(store);
    const cleared = vault.clear(TOKEN_A);
    const set = vault.set(TOKEN_B);
    const got = vault.get();
    await settle();
    expect(await cleared).toBe(true);
    await set;
    expect(await got).toBe(TOKEN_B);
    expect(memory.token).toBe(TOKEN_B);
    expect(log).toEqual([
      "get start",
      "get end",
      "clear start",
      "clear end",
      "set start",
      "set end",
      "get start",
      "get end",
    ]);
  });

  it.each([
    ["the stored token is another", TOKEN_B, TOKEN_A, false, TOKEN_B],
    ["nothing is stored", null, TOKEN_A, false, null],
    ["the stored token is the expected one", TOKEN_A, TOKEN_A, true, null],
    ["nothing is expected", TOKEN_B, undefined, true, null],
  ])("clear when %s", async (_, stored, expected, result, left) => {
    const memory = new MemoryCredentials(stored);
    expect(await createSerialVault(memory).clear(expected)).toBe(result);
    expect(memory.token).toBe(left);
  });

  it("counts any answer of the store's clear but false as success", async () => {
    const vault = createSerialVault({ get: async () => TOKEN_A, set: async () => {}, clear: async () => undefined });
    expect(await vault.clear(TOKEN_A)).toBe(true);
  });

  it("gives each caller its own failure and keeps the queue going", async () => {
    const vault = createSerialVault({
      get: async () => TOKEN_A,
      set: () => Promise.reject("Invalid account credential"),
      clear: async () => true,
    });
    const failed = vault.set("nonsense");
    const got = vault.get();
    await expect(failed).rejects.toBe("Invalid account credential");
    await expect(got).resolves.toBe(TOKEN_A);
  });
});
