import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent, { type UserEvent } from "@testing-library/user-event";
import { afterEach, describe, expect, it } from "vitest";
import { App } from "../App";
import { mainWindow, settle, USER } from "../testing/mainWindow";
import { TOKEN_A } from "../testing/memoryCredentials";
import { SERVICE, testPage } from "../testing/testPage";

const TICKET = { approvalUrl: `${SERVICE}/native/connect`, code: "QX-7F3K", expiresIn: 600, device: "d1" };

afterEach(cleanup);

const connect = () => screen.getByRole<HTMLButtonElement>("button", { name: "Connect account" });
const status = () => screen.getByRole("status");
const nav = () => within(screen.getByRole("navigation", { name: "Primary navigation" }));
const go = (section: string) =>
  fireEvent.click(nav().getByRole("button", { name: new RegExp(`${section.replace("&", "\\&")}$`) }));

describe("the frame", () => {
  it("offers the seven sections with their signs, marks the current one, and starts on Discover", async () => {
    await mainWindow({ signedIn: false });
    const entries = nav().getAllByRole("button");
    expect(entries.map((b) => b.textContent)).toEqual([
      "◈Discover",
      "▤Library",
      "◷Learn",
      "✦Mood & Intensity",
      "⇄Word Comparison",
      "⌁Writing Studio",
      "⚙Settings",
    ]);
    expect(entries.map((b) => b.getAttribute("aria-current"))).toEqual(["page", null, null, null, null, null, null]);
    expect(screen.getByRole("banner").firstChild!.textContent).toBe("Discover");
  });

  it.each([
    ["Discover", "Find the word you mean.", "Search by meaning, explore a mood, or discover a word worth keeping."],
    ["Library", "Library", "Your vocabulary, connected to the way you write."],
    ["Learn", "Make good words your own.", "Your vocabulary, connected to the way you write."],
    ["Mood & Intensity", "Mood & Intensity", "Your vocabulary, connected to the way you write."],
    ["Word Comparison", "Word Comparison", "Your vocabulary, connected to the way you write."],
    [
      "Writing Studio",
      "Keep your voice. Find your words.",
      "Select a phrase for a precise, sense-aware alternative. Every edit stays yours.",
    ],
    ["Settings", "Settings", "Your vocabulary, connected to the way you write."],
  ])("%s shows its heading and introduction", async (section, heading, intro) => {
    await mainWindow({ signedIn: false });
    go(section);
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe(heading);
    expect(document.querySelector(".intro")!.textContent).toBe(intro);
    expect(nav().getByRole("button", { current: "page" }).textContent).toContain(section);
    expect(screen.getByRole("banner").firstChild!.textContent).toBe(section);
  });

  it("forgets the capture and ends a running action on every click, also on the current section", async () => {
    const { bridge, page } = await mainWindow({ signedIn: false });
    const pairing = new AbortController();
    page.actionController = pairing;
    const before = bridge!.commands("clear_capture").length;
    go("Discover");
    go("Discover");
    expect(bridge!.commands("clear_capture").length - before).toBe(2);
    expect(pairing.signal.aborted).toBe(true);
  });

  it.each<[string, { desktop: boolean; signedIn: boolean }, string | null, boolean]>([
    [
      "outside the program",
      { desktop: false, signedIn: false },
      "Interface preview. Account credentials and system text access require the installed desktop app.",
      true,
    ],
    [
      "signed out in the program",
      { desktop: true, signedIn: false },
      "Connect your existing Quillory account to search, sync your library and use AI.",
      false,
    ],
    ["signed in", { desktop: true, signedIn: true }, null, false],
  ])("%s shows the right notice", async (_, options, notice, connectDisabled) => {
    await mainWindow(options);
    const notices = [...document.querySelectorAll(".notice")].map((n) => n.textContent);
    expect(notices).toEqual(notice ? [notice] : []);
    if (options.signedIn) expect(screen.getByText("Ada Lovelace")).toBeTruthy();
    else expect(connect().disabled).toBe(connectDisabled);
  });

  it("cycles the theme from the header and copies it to the root element; Settings can return to system", async () => {
    const { saved, page } = await mainWindow({ signedIn: false });
    const root = document.documentElement;
    expect(root.getAttribute("data-theme")).toBe("system");
    const seen: string[] = [];
    for (let i = 0; i < 3; i++) {
      fireEvent.click(screen.getByRole("button", { name: "◐ Theme" }));
      await settle(page);
      seen.push(root.getAttribute("data-theme")!);
    }
    expect(seen).toEqual(["dark", "light", "dark"]);
    expect(saved.map((s) => (s.settings as { theme: string }).theme)).toEqual(["dark", "light", "dark"]);

    go("Settings");
    fireEvent.change(screen.getByLabelText("Theme"), { target: { value: "system" } });
    await settle(page);
    expect(root.getAttribute("data-theme")).toBe("system");
  });

  it("pauses and resumes assistance from the sidebar, telling the other window", async () => {
    const { bridge, page } = await mainWindow({ signedIn: false });
    const state = () => document.querySelector(".sidebar-bottom")!.textContent;
    expect(state()).toBe("manual modePause");
    fireEvent.click(screen.getByRole("button", { name: "Pause" }));
    await settle(page);
    expect(state()).toBe("Assistance pausedResume");
    fireEvent.click(screen.getByRole("button", { name: "Resume" }));
    await settle(page);
    expect(state()).toBe("manual modePause");
    const sent = bridge!.commands("plugin:event|emit").map((c) => (c.args.payload as { paused: boolean }).paused);
    expect(sent).toEqual([true, false]);
  });

  it("moves the focus to the main area from the skip link", async () => {
    await mainWindow({ signedIn: false });
    fireEvent.click(screen.getByRole("link", { name: "Skip to content" }));
    expect(document.activeElement).toBe(document.getElementById("main-content"));
  });
});

describe("the account area and status line", () => {
  it("starts a pairing from the button and shows the code, with the button disabled meanwhile", async () => {
    const setup = testPage();
    setup.net.reply(200, TICKET).hang();
    render(<App page={setup.page} />);
    expect(await screen.findByText("Connect your account first.")).toBe(status());
    expect(connect().disabled).toBe(false);

    fireEvent.click(connect());
    expect(connect().disabled).toBe(true);
    expect(await screen.findByText(/^Connection code: QX-7F3K\./)).toBe(status());
    expect(setup.bridge!.commands("plugin:opener|open_url")).toHaveLength(1);
    act(() => setup.page.actionController!.abort());
  });

  it.each<[string, number, (user: UserEvent) => Promise<unknown>]>([
    ["a click", 1, (user) => user.click(connect())],
    ["Enter on the focused button", 1, (user) => (connect().focus(), user.keyboard("{Enter}"))],
    // The first click of the pair landed on Sign out, whose reset put this button under the mouse.
    ["the second click of a double-click", 0, async () => fireEvent.click(connect(), { detail: 2 })],
  ])("Connect account, pressed by %s, sends %i pairing requests", async (_, pairings, press) => {
    const setup = testPage();
    setup.net.reply(200, TICKET).hang();
    render(<App page={setup.page} />);
    expect(await screen.findByText("Connect your account first.")).toBe(status());

    await press(userEvent.setup());
    await settle();
    expect(setup.net.exchanges).toHaveLength(pairings);
    expect(setup.bridge!.commands("plugin:opener|open_url")).toHaveLength(pairings);
    expect(connect().disabled).toBe(pairings > 0);
    act(() => setup.page.actionController?.abort());
  });

  it("shows the signed-in name, and after Sign out offers Connect account again", async () => {
    const { service, credentials } = await mainWindow();
    service.on("POST logout", { ok: true });
    expect(screen.getByText("Ada Lovelace")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Sign out" }));
    expect((await screen.findByRole<HTMLButtonElement>("button", { name: "Connect account" })).disabled).toBe(false);
    expect(screen.queryByText("Ada Lovelace")).toBeNull();
    expect(credentials.token).toBeNull();
    expect(service.sent("POST logout")).toEqual([{}]);
  });

  it("shows Working… while an action runs without a status text", () => {
    const setup = testPage({ desktop: false });
    render(<App page={setup.page} />);
    act(() => setup.page.state.set({ busy: true, statusText: "" }));
    expect(status().textContent).toBe("Working…");
  });
});

describe("the window's event subscriptions", () => {
  it("are made once the settings have loaded, and a sign-out elsewhere resets this window", async () => {
    const setup = testPage({ token: TOKEN_A, assistant: true });
    setup.net.reply(200, { user: USER });
    render(<App page={setup.page} />);
    await act(async () => {
      await new Promise((r) => setTimeout(r, 10));
    });
    const listened = setup.bridge!.commands("plugin:event|listen").map((c) => c.args.event);
    expect(listened).toEqual([
      "quillory:auto",
      "quillory:capture",
      "quillory:error",
      "quillory:dismiss",
      "quillory:logout",
      "quillory:ignore",
      "quillory:pause",
      "quillory:settings",
    ]);
    expect(setup.page.state.get().signedInUser).toEqual(USER);

    act(() => setup.bridge!.deliver("quillory:logout", true));
    expect(setup.page.state.get().signedInUser).toBeNull();
    expect(setup.bridge!.commands("hide_assistant")).toHaveLength(1);
  });

  it("are ended with the page", async () => {
    const setup = testPage();
    const view = render(<App page={setup.page} />);
    await act(async () => {
      await new Promise((r) => setTimeout(r, 10));
    });
    view.unmount();
    await new Promise((r) => setTimeout(r, 0));
    expect(setup.bridge!.subscriptions.size).toBe(0);
  });
});
