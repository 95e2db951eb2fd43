import { afterEach, describe, expect, it, vi } from "vitest";
import { TOKEN_A } from "../testing/memoryCredentials";
import { PAIR, testPage } from "../testing/testPage";
import { createCredentialStore } from "./credentialStore";
import { createPkceGenerator, pagePkcePair } from "./pkce";

afterEach(() => vi.restoreAllMocks());

describe("the credential store", () => {
  it("inside the program uses the three native commands", async () => {
    const { page, bridge, credentials } = testPage();
    const store = createCredentialStore(page.native);
    await store.set(TOKEN_A);
    expect(await store.get()).toBe(TOKEN_A);
    expect(await store.clear("another")).toBe(false);
    expect(await store.clear(TOKEN_A)).toBe(true);
    expect(await store.clear()).toBe(true);
    expect(credentials.token).toBeNull();
    expect(bridge!.calls.map((c) => [c.command, c.args])).toEqual([
      ["credential_set", { token: TOKEN_A }],
      ["credential_get", {}],
      ["credential_clear", { expected: "another" }],
      ["credential_clear", { expected: TOKEN_A }],
      ["credential_clear", { expected: null }],
    ]);
  });

  it("passes a native failure on as its text", async () => {
    const { page, bridge } = testPage();
    bridge!.handle("credential_set", () => {
      throw new Error("Invalid account credential");
    });
    await expect(createCredentialStore(page.native).set("x")).rejects.toBe("Invalid account credential");
  });

  it("outside the program stores nothing", async () => {
    const store = createCredentialStore(testPage({ desktop: false }).page.native);
    expect(await store.get()).toBeNull();
    await expect(store.set(TOKEN_A)).rejects.toThrow("This action requires the installed Quillory app.");
    await expect(store.clear(TOKEN_A)).resolves.toBeUndefined();
  });
});

describe("the pairing secret", () => {
  it("inside the program comes from pkce_generate", async () => {
    const { page, bridge } = testPage();
    expect(await createPkceGenerator(page.native)()).toEqual(PAIR);
    expect(bridge!.commands("pkce_generate")).toHaveLength(1);
  });

  it("outside the program is made with Web Crypto in the same form (RFC 7636 appendix B)", async () => {
    const octets = [
      116, 24, 223, 180, 151, 153, 224, 37, 79, 250, 96, 125, 216, 173, 187, 186, 22, 212, 37, 77, 105, 214, 191, 240,
      91, 88, 5, 88, 83, 132, 141, 121,
    ];
    vi.spyOn(crypto, "getRandomValues").mockImplementation((array) => {
      (array as Uint8Array).set(octets);
      return array;
    });
    expect(await pagePkcePair()).toEqual(PAIR);
  });

  it("outside the program gives fresh 43-character pairs", async () => {
    const generate = createPkceGenerator(testPage({ desktop: false }).page.native);
    const [a, b] = await Promise.all([generate(), generate()]);
    expect(a.verifier).not.toBe(b.verifier);
    for (const value of [a.verifier, a.challenge]) expect(value).toMatch(/^[A-Za-z0-9_-]{43}$/);
  });
});
