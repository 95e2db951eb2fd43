import { beforeEach, describe, expect, it } from "vitest";
import { KEYRING_LOCKED, MemoryCredentials, TOKEN_A, TOKEN_B } from "../testing/memoryCredentials";
import { ScriptedTransport } from "../testing/scriptedTransport";
import { createServiceClient, type ServiceClient } from "./client";
import { ai, begin, feedback, logout, mutate, personal, poll, removeStoredToken, search, word } from "./routes";

const BASE = "http://127.0.0.1:47815";
const PAIR = { verifier: "v".repeat(43), challenge: "c".repeat(43) };
const TICKET = { approvalUrl: `${BASE}/native/connect?device=d1`, code: "QX-7F3K", expiresIn: 600, device: "d1" };

let net: ScriptedTransport;
let store: MemoryCredentials;
let client: ServiceClient;

beforeEach(() => {
  net = new ScriptedTransport();
  store = new MemoryCredentials(TOKEN_A);
  client = createServiceClient(BASE, store, net.transport);
});

describe("begin", () => {
  it("asks for a ticket with the challenge and adds the verifier to it", async () => {
    net.reply(200, TICKET);
    await expect(begin(client, "windows", PAIR)).resolves.toEqual({ ...TICKET, verifier: PAIR.verifier });
    expect(net.exchanges[0].url).toBe(`${BASE}/api/native/pair`);
    expect(net.exchanges[0].bodyText).toBe(`{"action":"start","platform":"windows","challenge":"${PAIR.challenge}"}`);
  });

  it.each([
    `${BASE}/native/connect/`,
    `${BASE}/native/connectx`,
    `${BASE}/native/connect/evil`,
    `${BASE}/native`,
    "http://127.0.0.1:47816/native/connect",
    "http://localhost:47815/native/connect",
    "https://127.0.0.1:47815/native/connect",
    "https://evil.test/native/connect",
  ])("refuses the approval link %s", async (approvalUrl) => {
    net.reply(200, { ...TICKET, approvalUrl });
    await expect(begin(client, "windows", PAIR)).rejects.toThrow("Untrusted connection link");
  });

  it("fails with the URL parser's error for a link that is no URL", async () => {
    net.reply(200, { ...TICKET, approvalUrl: "not a link" });
    await expect(begin(client, "windows", PAIR)).rejects.toThrow(TypeError);
  });
});

describe("poll", () => {
  const pairing = { device: "d1", verifier: PAIR.verifier };

  it("sends the device and verifier, and stores a token of the right form", async () => {
    store.token = null;
    const token = `qx_native_${"0123456789abcdef".repeat(4)}`;
    net.reply(200, { token });
    await expect(poll(client, pairing)).resolves.toEqual({ token });
    expect(net.exchanges[0].bodyText).toBe(`{"action":"poll","device":"d1","verifier":"${PAIR.verifier}"}`);
    expect(net.exchanges[0].headers.Authorization).toBeUndefined();
    expect(store.token).toBe(token);
  });

  it.each([
    ["Retry-After 5", { "Retry-After": "5" }, 5],
    ["Retry-After 0", { "Retry-After": "0" }, 1],
    ["a date", { "Retry-After": "Wed, 21 Oct 2026 07:28:00 GMT" }, 1],
    ["no Retry-After", {}, 1],
  ])("turns a 429 with %s into a pending reply", async (_, headers, waitSeconds) => {
    net.reply(429, { error: "Slow down." }, { headers });
    await expect(poll(client, pairing)).resolves.toEqual({ pending: true, waitSeconds });
  });

  it("passes other error statuses on", async () => {
    net.reply(410, { error: "This pairing was declined." });
    await expect(poll(client, pairing)).rejects.toMatchObject({ status: 410, message: "This pairing was declined." });
  });

  it.each([
    ["upper-case digits", `qx_native_${"A".repeat(64)}`],
    ["63 digits", `qx_native_${"a".repeat(63)}`],
    ["65 digits", `qx_native_${"a".repeat(65)}`],
    ["another prefix", `QX_NATIVE_${"a".repeat(64)}`],
    ["a letter beyond f", `qx_native_${"a".repeat(63)}g`],
    ["a number", 42],
  ])("refuses a token with %s and stores nothing", async (_, token) => {
    store.token = null;
    net.reply(200, { token });
    await expect(poll(client, pairing)).rejects.toThrow("Invalid app credential");
    expect(store.token).toBeNull();
  });

  it("removes the token again when the pairing was aborted while it was stored", async () => {
    store.token = null;
    const caller = new AbortController();
    store.set = async (token) => {
      store.token = token;
      caller.abort();
    };
    net.reply(200, { token: TOKEN_B });
    await expect(poll(client, pairing, caller.signal)).rejects.toMatchObject({ name: "AbortError" });
    expect(store.token).toBeNull();
  });

  it("reads an answer that is not an object as one to poll again after", async () => {
    net.reply(200, "null");
    await expect(poll(client, pairing)).resolves.toEqual({});
  });
});

describe("signing out", () => {
  it("takes the stored token out of the store and yields it; without one there is nothing to take", async () => {
    await expect(removeStoredToken(client)).resolves.toBe(TOKEN_A);
    expect(store.token).toBeNull();
    await expect(removeStoredToken(client)).resolves.toBeNull();
  });

  it("yields the token to only one of two removals started together", async () => {
    const both = await Promise.all([removeStoredToken(client), removeStoredToken(client)]);
    expect(both).toEqual([TOKEN_A, null]);
    expect(store.token).toBeNull();
  });

  it("keeps the token when the store refuses, and passes its message on", async () => {
    store.refusal = KEYRING_LOCKED;
    await expect(removeStoredToken(client)).rejects.toBe(KEYRING_LOCKED);
    store.refusal = null;
    expect(store.token).toBe(TOKEN_A);
  });

  it("revokes the token it is given with an empty body, whatever is stored meanwhile", async () => {
    store.token = TOKEN_B;
    net.reply(200, { ok: true });
    await logout(client, TOKEN_A);
    expect(net.exchanges[0]).toMatchObject({ url: `${BASE}/api/native/v1/logout`, bodyText: "{}" });
    expect(net.exchanges[0].headers.Authorization).toBe(`Bearer ${TOKEN_A}`);
    expect(store.token).toBe(TOKEN_B);
  });

  it("reports a service that cannot be reached", async () => {
    net.fail();
    await expect(logout(client, TOKEN_A)).rejects.toMatchObject({ status: 0 });
  });
});

describe("the other routes", () => {
  it.each([
    [
      "ai",
      () => ai(client, { tool: "refine", passage: "a big dog", start: 2, end: 5, instruction: "Be brief." }),
      "POST",
      "v1/ai",
      '{"tool":"refine","passage":"a big dog","start":2,"end":5,"instruction":"Be brief."}',
    ],
    [
      "feedback",
      () => feedback(client, "r1", 2, "Too dramatic"),
      "PATCH",
      "v1/ai",
      '{"id":"r1","index":2,"reason":"Too dramatic"}',
    ],
    [
      "search",
      () => search(client, "calm"),
      "POST",
      "v1/search",
      '{"q":"calm","page":1,"filters":{},"sort":"relevance","mode":"General","targetIntensity":null}',
    ],
    [
      "search with a page and filters",
      () => search(client, "calm", 3, { mood: ["serene"] }),
      "POST",
      "v1/search",
      '{"q":"calm","page":3,"filters":{"mood":["serene"]},"sort":"relevance","mode":"General","targetIntensity":null}',
    ],
    ["word", () => word(client, "half-light"), "GET", "v1/word/half-light", undefined],
    ["personal", () => personal(client), "GET", "v1/personal", undefined],
    [
      "mutate",
      () => mutate(client, { action: "review", wordId: 7, rating: "good" }),
      "POST",
      "v1/personal",
      '{"action":"review","wordId":7,"rating":"good"}',
    ],
  ])("%s", async (_, call, method, path, bodyText) => {
    // One reply that holds what each of these routes reads.
    net.reply(200, { suggestions: [], hits: [], total: 0, facets: {}, words: [], collections: [], memberships: [] });
    await call();
    expect(net.exchanges[0]).toMatchObject({ url: `${BASE}/api/native/${path}`, bodyText });
    expect(net.exchanges[0].init.method).toBe(method);
  });

  it.each(["", "Serene", "half light", "a/b", "été"])("refuses the word slug %j without traffic", async (slug) => {
    await expect(word(client, slug)).rejects.toThrow("Invalid word");
    expect(net.exchanges).toHaveLength(0);
  });
});
