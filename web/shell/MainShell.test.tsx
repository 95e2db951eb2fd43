import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { App } from "../App";
import { TOKEN_A } from "../testing/memoryCredentials";
import { SERVICE, testPage } from "../testing/testPage";

const USER = { id: 7, display_name: "Ada Lovelace" };
const TICKET = { approvalUrl: `${SERVICE}/native/connect`, code: "QX-7F3K", expiresIn: 600, device: "d1" };

afterEach(cleanup);

const connect = () => screen.getByRole<HTMLButtonElement>("button", { name: "Connect account" });
const status = () => screen.getByRole("status");

describe("the main window's account area and status line", () => {
  it("outside the program offers no pairing and shows no start-up message", async () => {
    render(<App page={testPage({ desktop: false }).page} />);
    await act(() => new Promise((r) => setTimeout(r, 0)));
    expect(connect().disabled).toBe(true);
    expect(status().textContent).toBe("");
  });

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

  it("shows the signed-in name, and after Sign out offers Connect account again", async () => {
    const setup = testPage({ token: TOKEN_A });
    setup.net.reply(200, { user: USER }).reply(200, { ok: true });
    render(<App page={setup.page} />);
    await screen.findByText("Ada Lovelace");

    fireEvent.click(screen.getByRole("button", { name: "Sign out" }));
    expect((await screen.findByRole<HTMLButtonElement>("button", { name: "Connect account" })).disabled).toBe(false);
    expect(screen.queryByText("Ada Lovelace")).toBeNull();
    expect(setup.credentials.token).toBeNull();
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
