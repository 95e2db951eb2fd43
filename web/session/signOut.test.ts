import { cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ai, personal } from "../service/routes";
import { KEYRING_LOCKED, TOKEN_A } from "../testing/memoryCredentials";
import { mainWindow, settle } from "../testing/mainWindow";
import { RoutedService, type RoutedReply } from "../testing/routedService";
import { SERVICE, testPage } from "../testing/testPage";
import { startInitialLoad } from "./initialLoad";
import { onLogoutEvent } from "./logoutEvent";
import { resetSession } from "./resetSession";
import { runAction } from "./runAction";
import { signOut } from "./signOut";

const USER = { id: 7, display_name: "Ada Lovelace" };

afterEach(cleanup);

function signedIn(options: Parameters<typeof testPage>[0] = {}) {
  const setup = testPage({ token: TOKEN_A, ...options });
  setup.page.state.set({ signedInUser: USER, statusText: "Your account is connected." });
  // This window's own subscription to the sign-out event, as the program delivers it.
  void setup.page.native.listen("quillory:logout", () => onLogoutEvent(setup.page));
  return setup;
}

describe("Sign out", () => {
  it("takes the token out of the store first, then ends the session in every window and revokes it", async () => {
    const setup = signedIn();
    const order: string[] = [];
    setup.net.replyWith(
      () => (order.push(`revoked, token stored: ${setup.credentials.token}`), { status: 200, body: { ok: true } }),
    );
    setup.bridge!.handle("credential_clear", (args) => {
      order.push("removed");
      return setup.credentials.clear(args.expected as string | null);
    });
    setup.bridge!.handle("clear_capture", () => void order.push("reset"));
    await runAction(setup.page, () => signOut(setup.page));

    // The window resets at once, then again on its own "quillory:logout"; neither discards the revocation.
    expect(order).toEqual(["removed", "reset", "revoked, token stored: null", "reset"]);
    expect(setup.net.exchanges[0].headers.Authorization).toBe(`Bearer ${TOKEN_A}`);
    expect(setup.credentials.token).toBeNull();
    expect(setup.bridge!.commands("plugin:event|emit")).toEqual([
      { command: "plugin:event|emit", args: { event: "quillory:logout", payload: true } },
    ]);
    expect(setup.page.state.get()).toMatchObject({ signedInUser: null, statusText: "", busy: false });
  });

  it("shows the signed-out state at once, and nothing goes out with the token while the revocation runs", async () => {
    const setup = signedIn();
    const answer = setup.net.held(200, { ok: true });
    const done = runAction(setup.page, () => signOut(setup.page));
    await vi.waitFor(() => expect(setup.net.exchanges).toHaveLength(1));
    expect(setup.page.state.get().signedInUser).toBeNull();
    expect(setup.credentials.token).toBeNull();
    await expect(
      ai(setup.page.client, { tool: "refine", passage: "a b", start: 0, end: 1, instruction: "" }),
    ).rejects.toMatchObject({ status: 401 });
    expect(setup.net.exchanges).toHaveLength(1);

    answer.release();
    await done;
    expect(setup.page.state.get()).toMatchObject({ signedInUser: null, statusText: "", busy: false });
  });

  it("aborts a running pairing", async () => {
    const setup = signedIn();
    const action = new AbortController();
    setup.page.actionController = action;
    setup.net.reply(200, {});
    await runAction(setup.page, () => signOut(setup.page));
    expect(action.signal.aborted).toBe(true);
  });

  it("sends nothing without a stored token and still resets every window", async () => {
    const setup = signedIn({ token: null });
    await runAction(setup.page, () => signOut(setup.page));
    expect(setup.net.exchanges).toEqual([]);
    expect(setup.bridge!.commands("plugin:event|emit")).toHaveLength(1);
    expect(setup.page.state.get().signedInUser).toBeNull();
  });

  it("removes the token and resets when the service cannot be reached, then says so", async () => {
    const setup = signedIn();
    setup.net.fail();
    await runAction(setup.page, () => signOut(setup.page));
    expect(setup.credentials.token).toBeNull();
    expect(setup.page.state.get()).toMatchObject({
      signedInUser: null,
      statusText: "Cannot reach Quillory. Check your connection and try again.",
    });
  });

  it("resets outside the program without sending an event", async () => {
    const setup = testPage({ desktop: false });
    setup.page.state.set({ signedInUser: USER });
    await runAction(setup.page, () => signOut(setup.page));
    expect(setup.page.state.get()).toMatchObject({ signedInUser: null, statusText: "" });
  });
});

describe("resetSession", () => {
  it("discards what is in flight, forgets the account and hides the assistant window", () => {
    const setup = testPage({ assistant: true });
    setup.page.state.set({ signedInUser: USER, statusText: "Review a suggestion before applying it.", busy: true });
    resetSession(setup.page);
    expect(setup.page.client.sessionRevision).toBe(1);
    expect(setup.page.state.get()).toMatchObject({ signedInUser: null, statusText: "", busy: false });
    expect(setup.bridge!.calls.map((c) => c.command)).toEqual(["clear_capture", "hide_assistant"]);
  });
});

describe("a token the service refuses", () => {
  it("signs every window out, and the window that asked keeps the service's message", async () => {
    const setup = testPage({ token: TOKEN_A });
    void setup.page.native.listen("quillory:logout", () => onLogoutEvent(setup.page));
    setup.net.reply(200, { user: USER }).reply(401, { error: "Your session has ended." });
    startInitialLoad(setup.page);
    await vi.waitFor(() => expect(setup.page.state.get().signedInUser).toEqual(USER));

    await runAction(setup.page, () => personal(setup.page.client));
    await vi.waitFor(() => expect(setup.page.announcingLogout).toBe(0));
    expect(setup.bridge!.commands("plugin:event|emit")).toEqual([
      { command: "plugin:event|emit", args: { event: "quillory:logout", payload: true } },
    ]);
    expect(setup.page.state.get()).toMatchObject({ signedInUser: null, statusText: "Your session has ended." });
  });
});

describe("Sign out while the store refuses", () => {
  it("keeps the session, the token and Sign out with the store's message; once it answers, Sign out ends it", async () => {
    const { credentials, bridge, service } = await mainWindow();
    service.on("POST logout", { ok: true });
    credentials.refusal = KEYRING_LOCKED;
    fireEvent.click(screen.getByRole("button", { name: "Sign out" }));
    await settle();
    expect(screen.getByRole("status").textContent).toBe(KEYRING_LOCKED);
    expect(screen.getByText("Ada Lovelace")).toBeTruthy();
    expect(credentials.token).toBe(TOKEN_A);
    expect(bridge!.commands("plugin:event|emit")).toEqual([]);
    expect(service.sent("POST logout")).toEqual([]);

    credentials.refusal = null;
    fireEvent.click(screen.getByRole("button", { name: "Sign out" }));
    await vi.waitFor(() => expect(screen.getByRole("button", { name: "Connect account" })).toBeTruthy());
    expect(credentials.token).toBeNull();
    expect(screen.getByRole("status").textContent).toBe("");
    await vi.waitFor(() => expect(service.sent("POST logout")).toHaveLength(1));
  });
});

describe("a double-click on Sign out", () => {
  it.each([
    ["quick: both clicks land on Sign out", true],
    ["slower: the second lands on Connect account", false],
  ])("%s; it signs out once and starts no pairing", async (_, together) => {
    // The service refuses a token it has revoked, as it does.
    let revoked = false;
    const service = new RoutedService().on("POST logout", () =>
      revoked
        ? { status: 401, body: { error: "This session has ended." } }
        : ((revoked = true), { body: { ok: true } }),
    );
    const { page, credentials, bridge } = await mainWindow({ service });
    const signOutButton = screen.getByRole("button", { name: "Sign out" });
    fireEvent.click(signOutButton, { detail: 1 });
    if (!together) await vi.waitFor(() => screen.getByRole("button", { name: "Connect account" }));
    fireEvent.click(together ? signOutButton : screen.getByRole("button", { name: "Connect account" }), { detail: 2 });
    await vi.waitFor(() => expect(page.actionsRunning.size).toBe(0));
    await settle(page);

    expect(service.sent("POST logout")).toHaveLength(1);
    expect(service.sent("POST pair")).toEqual([]);
    expect(bridge!.commands("plugin:opener|open_url")).toEqual([]);
    expect(credentials.token).toBeNull();
    expect(screen.getByRole("status").textContent).toBe("");
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Connect account" }).disabled).toBe(false);
  });
});

describe("Sign out while its revocation is slow, then failing", () => {
  it.each<[string, string, Record<string, unknown>]>([
    [
      "shows its failure after a theme change finished meanwhile",
      "◐ Theme",
      { statusText: "Quillory is down for maintenance.", busy: false },
    ],
    [
      "leaves a pairing still running its code and its busy state",
      "Connect account",
      { statusText: expect.stringMatching(/^Connection code: QX-7F3K\./), busy: true },
    ],
  ])("%s", async (_, newer, after) => {
    let answer: (reply: RoutedReply) => void = () => {};
    const service = new RoutedService()
      .on("POST logout", () => new Promise<RoutedReply>((resolve) => (answer = resolve)))
      .on("POST pair", (body: { action: string }) =>
        body.action === "start"
          ? { body: { approvalUrl: `${SERVICE}/native/connect`, code: "QX-7F3K", expiresIn: 600, device: "d1" } }
          : { body: { pending: true } },
      );
    const { page } = await mainWindow({ service });
    fireEvent.click(screen.getByRole("button", { name: "Sign out" }));
    await vi.waitFor(() => expect(service.sent("POST logout")).toHaveLength(1));
    fireEvent.click(screen.getByRole("button", { name: newer }));
    await settle(page);

    answer({ status: 503, body: { error: "Quillory is down for maintenance." } });
    await settle(page);
    expect(page.state.get()).toMatchObject(after);
    page.actionController?.abort();
  });
});
