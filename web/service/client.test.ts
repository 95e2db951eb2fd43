import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryCredentials, TOKEN_A, TOKEN_B } from "../testing/memoryCredentials";
import { ScriptedTransport } from "../testing/scriptedTransport";
import { createServiceClient, invalidateRequests, request, retryAfterSeconds, type ServiceClient } from "./client";
import { ServiceError } from "./errors";

const BASE = "https://quillory.test";

let net: ScriptedTransport;
let store: MemoryCredentials;
let client: ServiceClient;
let unauthorized: ReturnType<typeof vi.fn>;

beforeEach(() => {
  vi.useFakeTimers();
  net = new ScriptedTransport();
  store = new MemoryCredentials(TOKEN_A);
  client = createServiceClient(`${BASE}/`, store, net.transport);
  unauthorized = vi.fn();
  client.onUnauthorized = unauthorized as () => void;
});

afterEach(() => {
  // Every outcome stops the request's timer.
  expect(vi.getTimerCount()).toBe(0);
  vi.useRealTimers();
});

async function outcome(work: Promise<unknown>) {
  try {
    return { value: await work };
  } catch (failure) {
    const error = failure as Error & Partial<ServiceError>;
    return {
      error: {
        message: error.message,
        name: error.name,
        status: error.status,
        retryAfter: error.retryAfter,
        service: failure instanceof ServiceError,
      },
    };
  }
}

describe("building the request", () => {
  it("sends authenticated routes under v1 with only the bearer token, and bodies as JSON", async () => {
    net.reply(200, { user: { display_name: "Ada" } }).reply(200, {});
    await request(client, "me");
    await request(client, "search", { method: "POST", body: { q: "quiet", page: 1 } });

    const [me, search] = net.exchanges;
    expect(me.url).toBe(`${BASE}/api/native/v1/me`);
    expect(me.init).toMatchObject({ method: "GET", credentials: "omit", redirect: "error", body: undefined });
    expect(me.headers).toEqual({ Authorization: `Bearer ${TOKEN_A}` });
    expect(search.headers).toEqual({ "Content-Type": "application/json", Authorization: `Bearer ${TOKEN_A}` });
    expect(search.bodyText).toBe('{"q":"quiet","page":1}');
  });

  it("sends the pairing route without a token and outside v1, whatever is stored", async () => {
    net.reply(200, {});
    await request(client, "pair", { method: "POST", body: { action: "start" }, authenticated: false });
    expect(net.exchanges[0].url).toBe(`${BASE}/api/native/pair`);
    expect(net.exchanges[0].headers).toEqual({ "Content-Type": "application/json" });
  });

  it.each(["Me", "1me", "", "me?x=1", "word/a.b", "me ", "/me"])(
    "refuses the route %j before anything else",
    async (route) => {
      expect(await outcome(request(client, route))).toEqual({
        error: expect.objectContaining({ message: "Invalid app route", service: false }),
      });
      expect(net.exchanges).toHaveLength(0);
    },
  );
});

describe("the account behind a request", () => {
  it("fails with 401 without any traffic when no token is stored, and leaves the session alone", async () => {
    store.token = null;
    expect(await outcome(request(client, "me"))).toEqual({
      error: expect.objectContaining({ status: 401, message: "Connect your account first.", service: true }),
    });
    expect(net.exchanges).toHaveLength(0);
    expect(unauthorized).not.toHaveBeenCalled();
  });

  it("fails with 409 before sending when the session changes while the token is read", async () => {
    let release = () => {};
    store.get = () => new Promise((resolve) => (release = () => resolve(TOKEN_A)));
    const pending = outcome(request(client, "me"));
    await vi.advanceTimersByTimeAsync(0);
    invalidateRequests(client);
    release();
    expect(await pending).toEqual({
      error: expect.objectContaining({ status: 409, message: "Your account changed. Try again." }),
    });
    expect(net.exchanges).toHaveLength(0);
  });

  it("sends a given token instead of the stored one, and delivers its answer across a change of session", async () => {
    store.token = null;
    const answer = net.held(200, { ok: true });
    const pending = outcome(request(client, "logout", { method: "POST", body: {}, token: TOKEN_B }));
    await vi.advanceTimersByTimeAsync(0);
    invalidateRequests(client);
    answer.release();
    expect(await pending).toEqual({ value: { ok: true } });
    expect(net.exchanges[0].headers.Authorization).toBe(`Bearer ${TOKEN_B}`);
  });

  it("discards an answer, even a success, when the requests were invalidated in flight", async () => {
    const answer = net.held(200, { ok: true });
    const pending = outcome(request(client, "me"));
    await vi.advanceTimersByTimeAsync(0);
    invalidateRequests(client);
    answer.release();
    expect(await pending).toEqual({
      error: expect.objectContaining({ status: 409, message: "Your account changed. Discarded an old response." }),
    });
  });

  it("lets a pairing request through an invalidation", async () => {
    const answer = net.held(200, { pending: true });
    const pending = request(client, "pair", { method: "POST", body: {}, authenticated: false });
    await vi.advanceTimersByTimeAsync(0);
    invalidateRequests(client);
    answer.release();
    await expect(pending).resolves.toEqual({ pending: true });
  });

  it("removes the token that a 401 refused, resets the session once, and passes the service's message on", async () => {
    net.reply(401, { error: "Your session has ended." });
    expect(await outcome(request(client, "me"))).toEqual({
      error: expect.objectContaining({ status: 401, message: "Your session has ended.", service: true }),
    });
    expect(store.token).toBeNull();
    expect(unauthorized).toHaveBeenCalledTimes(1);
  });

  it("turns a 401 for a token that was replaced meanwhile into a 409 and keeps the new token", async () => {
    const answer = net.held(401, { error: "Your session has ended." });
    const pending = outcome(request(client, "me"));
    await vi.advanceTimersByTimeAsync(0);
    store.token = TOKEN_B;
    answer.release();
    expect(await pending).toEqual({
      error: expect.objectContaining({ status: 409, message: "Your account changed. Discarded an old response." }),
    });
    expect(store.token).toBe(TOKEN_B);
    expect(unauthorized).not.toHaveBeenCalled();
  });

  it("still reports the 401 when the session reset it caused aborts the caller's own request", async () => {
    const caller = new AbortController();
    client.onUnauthorized = () => caller.abort();
    net.reply(401, { error: "Your session has ended." });
    expect(await outcome(request(client, "me", { signal: caller.signal }))).toEqual({
      error: expect.objectContaining({ status: 401, message: "Your session has ended." }),
    });
  });
});

describe("reading the answer", () => {
  it.each([
    ["a success with an empty body", 200, undefined, 502, "Quillory returned an invalid response."],
    ["a success with a body that is not JSON", 200, "<html>", 502, "Quillory returned an invalid response."],
    ["an error with an empty body", 503, undefined, 503, "Invalid server response."],
    ["an error with a message", 400, { error: "Word not found." }, 400, "Word not found."],
    ["an error with an empty message", 400, { error: "" }, 400, "Request failed."],
    ["an error whose body is not an object", 500, "null", 500, "Request failed."],
  ])("%s", async (_, status, body, expectedStatus, message) => {
    net.reply(status, body);
    expect(await outcome(request(client, "me"))).toEqual({
      error: expect.objectContaining({ status: expectedStatus, message, service: true }),
    });
  });

  it.each([
    ["a redirected answer", { redirected: true }],
    ["an answer from another origin", { url: "https://elsewhere.test/api/native/v1/me" }],
    ["an answer on another port", { url: "https://quillory.test:8443/api/native/v1/me" }],
  ])("rejects %s", async (_, options) => {
    net.reply(200, {}, options);
    expect(await outcome(request(client, "me"))).toEqual({
      error: expect.objectContaining({ status: 502, message: "An unexpected server redirect was rejected." }),
    });
  });

  it.each([
    ["120", 120],
    ["  7 ", 7],
    ["1.5", 1.5],
    ["Wed, 21 Oct 2026 07:28:00 GMT", 0],
    ["", 0],
    ["-3", 0],
    ["0x10", 0],
    [null, 0],
  ])("reads Retry-After %j as %d seconds", async (header, seconds) => {
    expect(retryAfterSeconds(header)).toBe(seconds);
    net.reply(429, { error: "Slow down." }, header === null ? {} : { headers: { "Retry-After": header } });
    expect(await outcome(request(client, "me"))).toEqual({
      error: expect.objectContaining({ status: 429, retryAfter: seconds }),
    });
  });

  it("answers the parsed body of a success", async () => {
    net.reply(200, { user: { display_name: "Ada" } });
    await expect(request(client, "me")).resolves.toEqual({ user: { display_name: "Ada" } });
  });
});

describe("failures on the way", () => {
  it("reports a network failure as unreachable", async () => {
    net.fail();
    expect(await outcome(request(client, "me"))).toEqual({
      error: expect.objectContaining({
        status: 0,
        message: "Cannot reach Quillory. Check your connection and try again.",
      }),
    });
  });

  it("reports a failing credential store while the answer is checked as unreachable", async () => {
    net.reply(200, {});
    let reads = 0;
    store.get = async () => {
      if (++reads > 1) throw "Platform secure storage failure: locked";
      return TOKEN_A;
    };
    expect(await outcome(request(client, "me"))).toEqual({ error: expect.objectContaining({ status: 0 }) });
  });

  it("passes a failing credential store before sending on unchanged", async () => {
    store.get = () => Promise.reject("Platform secure storage failure: locked");
    await expect(request(client, "me")).rejects.toBe("Platform secure storage failure: locked");
  });

  it("times out after 45 seconds with 408", async () => {
    net.hang();
    const pending = outcome(request(client, "me"));
    await vi.advanceTimersByTimeAsync(44_999);
    expect(net.exchanges).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(await pending).toEqual({
      error: expect.objectContaining({ status: 408, message: "Quillory took too long. Try again." }),
    });
  });

  it.each([
    ["before sending", "before"],
    ["while waiting for the answer", "answer"],
    ["while the body is read", "body"],
  ])("gives the abort error when the caller aborts %s", async (_, when) => {
    const caller = new AbortController();
    if (when === "body") net.reply(200, {}, { slowBody: true });
    else net.hang();
    if (when === "before") caller.abort();
    const removed = vi.spyOn(caller.signal, "removeEventListener");
    const pending = outcome(request(client, "me", { signal: caller.signal }));
    await vi.advanceTimersByTimeAsync(10);
    caller.abort();
    expect(await pending).toEqual({
      error: expect.objectContaining({ name: "AbortError", message: "Request aborted.", status: undefined }),
    });
    if (when !== "before") expect(removed).toHaveBeenCalled();
  });
});
