import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dismissCapture } from "../assistant/capture";
import { TOKEN_A, TOKEN_B } from "../testing/memoryCredentials";
import { PAIR, SERVICE, testPage } from "../testing/testPage";
import { connectAccount } from "./connectAccount";
import { runAction } from "./runAction";

const TICKET = { approvalUrl: `${SERVICE}/native/connect?device=d1`, code: "QX-7F3K", expiresIn: 600, device: "d1" };
const USER = { id: 7, display_name: "Ada Lovelace" };
const CODE_TEXT = "Connection code: QX-7F3K. Match this code before approving in your browser.";

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2026-03-02T10:00:00Z"));
});
afterEach(() => vi.useRealTimers());

function pairing(options: Parameters<typeof testPage>[0] = {}) {
  const setup = testPage(options);
  const { page, net } = setup;
  const polls = () => net.exchanges.filter((e) => (e.body as { action?: string })?.action === "poll");
  const run = runAction(page, () => connectAccount(page));
  return { ...setup, run, polls, status: () => page.state.get().statusText };
}

describe("connectAccount", () => {
  it("opens the approval page, shows the code, polls every 2 s and signs in", async () => {
    const p = pairing();
    p.net.reply(200, TICKET).reply(200, { pending: true }).reply(200, { token: TOKEN_A }).reply(200, { user: USER });

    await vi.advanceTimersByTimeAsync(0);
    expect(p.net.exchanges[0].body).toEqual({ action: "start", platform: "windows", challenge: PAIR.challenge });
    expect(p.bridge!.commands("plugin:opener|open_url")).toEqual([
      { command: "plugin:opener|open_url", args: { url: TICKET.approvalUrl } },
    ]);
    expect(p.status()).toBe(CODE_TEXT);
    expect(p.page.state.get().busy).toBe(true);

    await vi.advanceTimersByTimeAsync(1999);
    expect(p.polls()).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(p.polls()).toHaveLength(1);
    expect(p.polls()[0].body).toEqual({ action: "poll", device: "d1", verifier: PAIR.verifier });
    await vi.advanceTimersByTimeAsync(2000);
    await p.run;

    expect(p.page.state.get()).toMatchObject({
      signedInUser: USER,
      statusText: "Your account is connected.",
      busy: false,
    });
    expect(p.credentials.token).toBe(TOKEN_A);
    expect(p.net.exchanges.at(-1)!.headers.Authorization).toBe(`Bearer ${TOKEN_A}`);
    expect(p.page.actionController).toBeNull();
  });

  it.each([
    ["expiresIn 0", { ...TICKET, expiresIn: 0 }],
    ["no expiresIn", { ...TICKET, expiresIn: undefined }],
  ])("with %s shows the code and then fails at once without polling", async (_, ticket) => {
    const p = pairing();
    p.net.reply(200, ticket);
    await p.run;
    expect(p.status()).toBe("Connection expired. Try again.");
    expect(p.polls()).toHaveLength(0);
  });

  it("tests the deadline at the head of each pass only", async () => {
    const p = pairing();
    p.net
      .reply(200, { ...TICKET, expiresIn: 3 })
      .reply(200, { pending: true })
      .reply(200, { pending: true });
    await vi.advanceTimersByTimeAsync(4000);
    await p.run;
    expect(p.polls()).toHaveLength(2);
    expect(p.status()).toBe("Connection expired. Try again.");
  });

  it("waits out a 429's Retry-After: the next poll comes 7 s later", async () => {
    const p = pairing();
    p.net
      .reply(200, TICKET)
      .reply(429, { error: "Slow down." }, { headers: { "Retry-After": "5" } })
      .reply(200, { pending: true });
    await vi.advanceTimersByTimeAsync(2000);
    expect(p.polls()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(6999);
    expect(p.polls()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(p.polls()).toHaveLength(2);
    p.page.actionController!.abort();
    await vi.advanceTimersByTimeAsync(2000);
    await p.run;
  });

  it("ends silently and without another poll when the user navigates during a wait", async () => {
    const p = pairing();
    p.net.reply(200, TICKET).reply(200, { pending: true });
    await vi.advanceTimersByTimeAsync(2500);
    dismissCapture(p.page);
    await vi.advanceTimersByTimeAsync(10_000);
    await p.run;
    expect(p.polls()).toHaveLength(1);
    expect(p.status()).toBe(CODE_TEXT);
  });

  it("leaves no token when it is aborted while asking who signed in", async () => {
    const p = pairing();
    p.net.reply(200, TICKET).reply(200, { token: TOKEN_A }).hang();
    await vi.advanceTimersByTimeAsync(2000);
    expect(p.credentials.token).toBe(TOKEN_A);
    p.page.actionController!.abort();
    await p.run;
    expect(p.credentials.token).toBeNull();
    expect(p.page.state.get()).toMatchObject({ signedInUser: null, statusText: CODE_TEXT });
  });

  it("removes the token when the account cannot be read, and shows why", async () => {
    const p = pairing();
    p.net.reply(200, TICKET).reply(200, { token: TOKEN_A }).fail();
    await vi.advanceTimersByTimeAsync(2000);
    await p.run;
    expect(p.credentials.token).toBeNull();
    expect(p.status()).toBe("Cannot reach Quillory. Check your connection and try again.");
  });

  it("keeps a token that another pairing stored meanwhile", async () => {
    const p = pairing();
    const me = p.net.reply(200, TICKET).reply(200, { token: TOKEN_A }).held(200, { user: USER });
    await vi.advanceTimersByTimeAsync(2000);
    p.credentials.token = TOKEN_B;
    me.release();
    await p.run;
    expect(p.credentials.token).toBe(TOKEN_B);
  });

  it("shows a 401 for the new token after the window was reset", async () => {
    const p = pairing();
    p.page.client.onUnauthorized = () => dismissCapture(p.page);
    p.net.reply(200, TICKET).reply(200, { token: TOKEN_A }).reply(401, { error: "This account is suspended." });
    await vi.advanceTimersByTimeAsync(2000);
    await p.run;
    expect(p.credentials.token).toBeNull();
    expect(p.status()).toBe("This account is suspended.");
  });

  type Setup = ReturnType<typeof testPage>;
  const refuse = (message: string) => () => {
    throw new Error(message);
  };
  it.each<[string, (s: Setup) => unknown, string, number]>([
    [
      "the pair cannot be made",
      (s) => s.bridge!.handle("pkce_generate", refuse("Secure randomness is unavailable")),
      "Secure randomness is unavailable",
      0,
    ],
    [
      "the approval link is foreign",
      (s) => s.net.reply(200, { ...TICKET, approvalUrl: "https://evil.test/native/connect" }),
      "Untrusted connection link",
      1,
    ],
    [
      "the browser cannot be opened",
      (s) => (s.net.reply(200, TICKET), s.bridge!.handle("plugin:opener|open_url", refuse("Not allowed"))),
      "Not allowed",
      1,
    ],
    [
      "the service ends the pairing",
      (s) => s.net.reply(200, TICKET).reply(410, { error: "This pairing was declined." }),
      "This pairing was declined.",
      2,
    ],
    [
      "the token has the wrong form",
      (s) => s.net.reply(200, TICKET).reply(200, { token: "qx_native_short" }),
      "Invalid app credential",
      2,
    ],
    [
      "the token cannot be stored",
      (s) => (
        s.net.reply(200, TICKET).reply(200, { token: TOKEN_A }),
        s.bridge!.handle("credential_set", refuse("Platform secure storage failure: locked"))
      ),
      "Platform secure storage failure: locked",
      2,
    ],
  ])("shows the failure when %s, and keeps no token", async (_, script, message, exchanges) => {
    const setup = testPage();
    script(setup);
    const run = runAction(setup.page, () => connectAccount(setup.page));
    await vi.advanceTimersByTimeAsync(2000);
    await run;
    expect(setup.page.state.get().statusText).toBe(message);
    expect(setup.net.exchanges).toHaveLength(exchanges);
    expect(setup.credentials.token).toBeNull();
  });

  it("aborts a pairing that is still running when a new one starts", async () => {
    const p = pairing();
    p.net
      .reply(200, TICKET)
      .reply(200, { ...TICKET, device: "d2" })
      .reply(200, { pending: true });
    await vi.advanceTimersByTimeAsync(0);
    const first = p.page.actionController!;
    const second = connectAccount(p.page);
    expect(first.signal.aborted).toBe(true);
    await vi.advanceTimersByTimeAsync(2000);
    expect(p.polls().map((e) => (e.body as { device: string }).device)).toEqual(["d2"]);
    p.page.actionController!.abort();
    await vi.advanceTimersByTimeAsync(2000);
    await Promise.all([p.run, second]);
  });
});
