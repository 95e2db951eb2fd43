import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { PageProvider } from "../app/PageContext";
import type { WindowState } from "../app/page";
import { cloneDefaultSettings } from "../settings/model";
import { testCapture } from "../testing/assistance";
import { testPage } from "../testing/testPage";
import { AssistantPanel } from "./AssistantPanel";

afterEach(cleanup);

const CAPTURE = testCapture({ app: "WINWORD.EXE" });

function assistant(state: Partial<WindowState> = {}, desktop = true) {
  const setup = testPage({ assistant: true, desktop });
  setup.page.state.set(state);
  render(
    <PageProvider page={setup.page}>
      <AssistantPanel />
    </PageProvider>,
  );
  return { ...setup, state: () => setup.page.state.get() };
}

const status = () => screen.getByRole("status");

describe("AssistantPanel", () => {
  it("without a capture prompts with the stored shortcut", () => {
    assistant({ settings: { ...cloneDefaultSettings(), shortcut: "Alt+Shift+Q" } });
    expect(screen.getByText(/^Select a phrase/).textContent).toBe(
      "Select a phrase in a supported app, then press Alt+Shift+Q.",
    );
    expect(screen.queryByRole("button", { name: "Ignore this phrase" })).toBeNull();
  });

  it("shows the mark, the title and Dismiss in the header", () => {
    assistant();
    const mark = document.querySelector(".floating .brand")!;
    expect(mark.textContent).toBe("qx");
    expect(mark.children).toHaveLength(1);
    expect(mark.children[0].textContent).toBe("x");
    expect(screen.getByText("Find the right word").tagName).toBe("STRONG");
    expect(screen.getByRole("button", { name: "Dismiss" })).toBeTruthy();
  });

  it("shows the capture's app and the quoted selection above the results", () => {
    assistant({ currentCapture: CAPTURE });
    expect(document.querySelector(".eyebrow")!.textContent).toBe("WINWORD.EXE · selected text");
    expect(document.querySelector("blockquote")!.textContent).toBe("very good");
    expect(document.querySelector(".results")).not.toBeNull();
  });

  it("reads Considering your wording… while busy, and the status text otherwise", () => {
    const a = assistant({ statusText: "Native input unavailable" });
    expect(status().textContent).toBe("Native input unavailable");
    act(() => a.page.state.set({ busy: true }));
    expect(status().textContent).toBe("Considering your wording…");
  });

  it("Dismiss forgets the capture here and natively and hides the window", () => {
    const a = assistant({ currentCapture: CAPTURE, contextText: CAPTURE.passage, busy: true });
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(a.state()).toMatchObject({ currentCapture: null, contextText: "", busy: false });
    expect(a.bridge!.calls.map((c) => [c.command, c.args])).toEqual([
      ["clear_capture", {}],
      ["hide_assistant", {}],
    ]);
    expect(screen.getByText(/^Select a phrase/)).toBeTruthy();
  });

  it("Ignore this phrase remembers app and selection, tells every window, and dismisses", async () => {
    const a = assistant({ currentCapture: CAPTURE, ignoredPhrases: ["WINWORD.EXE|very good"] });
    fireEvent.click(screen.getByRole("button", { name: "Ignore this phrase" }));
    expect(a.state().ignoredPhrases).toEqual(["WINWORD.EXE|very good", "WINWORD.EXE|very good"]);
    expect(a.bridge!.calls.map((c) => c.command)).toEqual(["plugin:event|emit", "clear_capture", "hide_assistant"]);
    expect(a.bridge!.calls[0].args).toEqual({ event: "quillory:ignore", payload: "WINWORD.EXE|very good" });
    expect(a.state().currentCapture).toBeNull();
  });

  it("outside the program ignores without any event or native call", () => {
    const a = assistant({ currentCapture: CAPTURE }, false);
    fireEvent.click(screen.getByRole("button", { name: "Ignore this phrase" }));
    expect(a.state()).toMatchObject({ ignoredPhrases: ["WINWORD.EXE|very good"], currentCapture: null });
  });
});
