import { describe, expect, it, vi } from "vitest";
import { ai } from "../service/routes";
import { TOKEN_A } from "../testing/memoryCredentials";
import { testPage } from "../testing/testPage";
import { startInitialLoad } from "./initialLoad";

const USER = { id: 7, display_name: "Ada Lovelace" };

async function started(setup: ReturnType<typeof testPage>) {
  const end = startInitialLoad(setup.page);
  await vi.waitFor(() => expect(setup.page.state.get().settingsLoaded).toBe(true));
  await new Promise((r) => setTimeout(r, 0));
  return end;
}

describe("the start of a window", () => {
  it("loads the settings, registers the stored shortcut in the main window and signs in", async () => {
    const setup = testPage({ token: TOKEN_A });
    setup.bridge!.handle("settings_get", () => JSON.stringify({ version: 1, shortcut: "Alt+Shift+Q", theme: "dark" }));
    setup.net.reply(200, { user: USER });
    await started(setup);
    expect(setup.page.state.get()).toMatchObject({ signedInUser: USER, statusText: "", settingsLoaded: true });
    expect(setup.page.state.get().settings).toMatchObject({ shortcut: "Alt+Shift+Q", theme: "dark" });
    expect(setup.bridge!.commands("set_shortcut")).toEqual([
      { command: "set_shortcut", args: { shortcut: "Alt+Shift+Q" } },
    ]);
  });

  it("registers no shortcut in the assistant window", async () => {
    const setup = testPage({ token: TOKEN_A, assistant: true });
    setup.net.reply(200, { user: USER });
    await started(setup);
    expect(setup.bridge!.commands("set_shortcut")).toEqual([]);
    expect(setup.page.state.get().signedInUser).toEqual(USER);
  });

  it.each<[string, (s: ReturnType<typeof testPage>) => void, string]>([
    ["without a stored token", () => {}, "Connect your account first."],
    [
      "while the service cannot be reached",
      (s) => ((s.credentials.token = TOKEN_A), s.net.fail()),
      "Cannot reach Quillory. Check your connection and try again.",
    ],
    [
      "with a token the service refuses",
      (s) => ((s.credentials.token = TOKEN_A), s.net.reply(401, { error: "Your session has ended." })),
      "Your session has ended.",
    ],
    [
      "when the settings cannot be read",
      (s) =>
        s.bridge!.handle("settings_get", () => {
          throw new Error("Permission denied");
        }),
      "Connection required.",
    ],
    [
      "when the shortcut is refused and nobody is signed in",
      (s) =>
        s.bridge!.handle("set_shortcut", () => {
          throw new Error("Invalid shortcut");
        }),
      "Connect your account first.",
    ],
  ])("shows the reason %s", async (_, script, status) => {
    const setup = testPage();
    script(setup);
    await started(setup);
    expect(setup.page.state.get()).toMatchObject({ statusText: status, signedInUser: null, settingsLoaded: true });
  });

  it("shows a refused shortcut as unavailable, and goes on", async () => {
    const setup = testPage({ token: TOKEN_A });
    setup.bridge!.handle("set_shortcut", () => {
      throw new Error("Invalid shortcut");
    });
    setup.net.reply(200, { user: USER });
    await started(setup);
    expect(setup.page.state.get()).toMatchObject({ statusText: "Shortcut unavailable.", signedInUser: USER });
  });

  it("removes a refused token and resets the window", async () => {
    const setup = testPage({ token: TOKEN_A });
    setup.net.reply(401, { error: "Your session has ended." });
    await started(setup);
    expect(setup.credentials.token).toBeNull();
    expect(setup.page.client.sessionRevision).toBe(1);
  });

  it("ends the session in every window when the service refuses the token later", async () => {
    const setup = testPage({ assistant: true, token: TOKEN_A });
    setup.net.reply(200, { user: USER });
    await started(setup);
    expect(setup.page.state.get().signedInUser).toEqual(USER);

    setup.net.reply(401, { error: "Your session has ended." });
    await expect(
      ai(setup.page.client, { tool: "refine", passage: "a b", start: 0, end: 1, instruction: "" }),
    ).rejects.toMatchObject({ status: 401 });
    expect(setup.page.state.get().signedInUser).toBeNull();
    expect(setup.bridge!.commands("plugin:event|emit")).toEqual([
      { command: "plugin:event|emit", args: { event: "quillory:logout", payload: true } },
    ]);
  });

  it("skips the shortcut and the account when the settings cannot be read", async () => {
    const setup = testPage({ token: TOKEN_A });
    setup.bridge!.handle("settings_get", () => {
      throw new Error("Permission denied");
    });
    await started(setup);
    expect(setup.bridge!.commands("set_shortcut")).toEqual([]);
    expect(setup.net.exchanges).toEqual([]);
  });

  it("outside the program uses the defaults, calls nothing and shows nothing", async () => {
    const setup = testPage({ desktop: false });
    await started(setup);
    expect(setup.page.state.get()).toMatchObject({ statusText: "", signedInUser: null, settingsLoaded: true });
    expect(setup.net.exchanges).toEqual([]);
  });

  it("changes nothing once the page has ended, and aborts its action", async () => {
    const setup = testPage({ token: TOKEN_A });
    const answer = setup.net.held(200, { user: USER });
    const end = await started(setup);
    const action = new AbortController();
    setup.page.actionController = action;
    end();
    answer.release();
    await new Promise((r) => setTimeout(r, 0));
    expect(setup.page.state.get().signedInUser).toBeNull();
    expect(action.signal.aborted).toBe(true);
  });
});
