import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { PageProvider } from "../app/PageContext";
import type { WindowState } from "../app/page";
import type { AiResult, Suggestion } from "../service/records";
import { cloneDefaultSettings } from "../settings/model";
import { TOKEN_A } from "../testing/memoryCredentials";
import { testCapture } from "../testing/assistance";
import { testPage } from "../testing/testPage";
import { ResultsPanel } from "./ResultsPanel";

afterEach(cleanup);

function suggestion(form: string, change: Partial<Suggestion> = {}): Suggestion {
  return {
    form,
    word: `${form}-word`,
    register: "formal",
    definition: `${form} means`,
    effect: `${form} changes`,
    example: "",
    limitation: "",
    replacement: form,
    senseId: `s-${form}`,
    ...change,
  };
}

const CAPTURE = testCapture();
const RESULT: AiResult = {
  id: "r1",
  summary: "",
  suggestions: [suggestion("excellent", { example: "The results were excellent." }), suggestion("superb")],
};

function panel(state: Partial<WindowState>, options: { previewInContext?: boolean; assistant?: boolean } = {}) {
  const setup = testPage({ token: TOKEN_A, assistant: options.assistant ?? true });
  setup.bridge!.handle("copy_text", () => null);
  setup.bridge!.handle("apply_text", () => ({ after: "changed" }));
  setup.page.state.set({ contextText: CAPTURE.passage, contextSelection: { start: 17, end: 26 }, ...state });
  render(
    <PageProvider page={setup.page}>
      <ResultsPanel previewInContext={options.previewInContext ?? true} />
    </PageProvider>,
  );
  const settle = () => act(() => new Promise((r) => setTimeout(r, 0)));
  return { ...setup, settle, state: () => setup.page.state.get() };
}

const items = () => screen.queryAllByRole("article");
const button = (name: string, scope: HTMLElement = document.body) =>
  within(scope).getByRole<HTMLButtonElement>("button", { name });
const applyButtons = () => screen.queryAllByRole<HTMLButtonElement>("button", { name: "Apply" });

describe("ResultsPanel", () => {
  it("lists the first count suggestions; their feedback sends positions 0, 1 and 2", async () => {
    const seven = { id: "r7", suggestions: ["a", "b", "c", "d", "e", "f", "g"].map((f) => suggestion(f)) };
    const p = panel({ aiResult: seven, settings: { ...cloneDefaultSettings(), count: 3 } });
    expect(items().map((item) => within(item).getByRole("heading").textContent)).toEqual(["a", "b", "c"]);
    p.net.reply(200, { ok: true }).reply(200, { ok: true }).reply(200, { ok: true });
    const reasons = ["Helpful", "Too dramatic", "Grammatically incorrect"];
    for (const [index, item] of items().entries()) {
      fireEvent.change(within(item).getByRole("combobox", { name: "Suggestion feedback" }), {
        target: { value: reasons[index] },
      });
      await p.settle();
    }
    expect(p.net.exchanges.map((e) => [e.init.method, e.body])).toEqual(
      reasons.map((reason, index) => ["PATCH", { id: "r7", index, reason }]),
    );
    expect(p.state().statusText).toBe("Feedback saved.");
    expect((within(items()[0]).getByRole("combobox") as HTMLSelectElement).value).toBe("Helpful");
  });

  it("offers the six reasons after an entry Feedback that cannot be chosen", () => {
    panel({ aiResult: RESULT });
    const options = within(within(items()[0]).getByRole("combobox")).getAllByRole<HTMLOptionElement>("option");
    expect(options.map((o) => [o.textContent, o.disabled])).toEqual([
      ["Feedback", true],
      ...["Helpful", "Not relevant", "Wrong meaning", "Too dramatic", "Too unnatural", "Grammatically incorrect"].map(
        (t) => [t, false],
      ),
    ]);
  });

  it("lists two of two with count 5, the form as heading (the word without one) and the register as a tag", () => {
    panel({
      aiResult: {
        id: 0,
        suggestions: [suggestion("excellent", { limitation: "Formal only." }), suggestion("", { word: "fine" })],
      },
      settings: { ...cloneDefaultSettings(), count: 5 },
    });
    expect(items()).toHaveLength(2);
    const [first, second] = items();
    expect(within(first).getByRole("heading").textContent).toBe("excellent");
    expect(within(first).getByText("formal").className).toBe("pill");
    expect(within(first).getByText("excellent changes").className).toBe("effect");
    expect(within(first).getByText("Formal only.").tagName).toBe("SMALL");
    expect(within(second).getByRole("heading").textContent).toBe("fine");
    expect(within(second).getByRole("combobox", { name: "Suggestion feedback" })).toBeTruthy();
  });

  it.each<[string, AiResult, string[]]>([
    [
      "an empty message",
      { id: "r", message: "", suggestions: [] },
      [
        "Your wording may already fit.",
        "No supported alternative met the quality checks. Try a more specific selection or context.",
      ],
    ],
    [
      "its message",
      { id: "r", message: "The original fits.", suggestions: [] },
      ["Your wording may already fit.", "The original fits."],
    ],
    [
      "a summary above",
      { id: "r", summary: "Nothing to change.", suggestions: [] },
      [
        "Nothing to change.",
        "Your wording may already fit.",
        "No supported alternative met the quality checks. Try a more specific selection or context.",
      ],
    ],
  ])("shows the empty state with %s", (_, result, texts) => {
    panel({ aiResult: result });
    const region = document.querySelector(".results")!;
    expect(region.getAttribute("aria-live")).toBe("polite");
    expect([...region.querySelectorAll("p, h3")].map((e) => e.textContent)).toEqual(texts);
    expect(region.querySelector(".empty")).not.toBeNull();
  });

  it("shows no feedback choice for a result without id", () => {
    panel({ aiResult: { suggestions: [suggestion("excellent")] } });
    expect(screen.queryByRole("combobox")).toBeNull();
  });

  it.each<[string, Partial<WindowState>, Suggestion, boolean]>([
    ["a capture that can apply", { currentCapture: CAPTURE }, suggestion("excellent"), true],
    ["canApply false", { currentCapture: { ...CAPTURE, canApply: false } }, suggestion("excellent"), false],
    ["no capture (the main window)", { currentCapture: null }, suggestion("excellent"), false],
    [
      "a suggestion without replacement",
      { currentCapture: CAPTURE },
      suggestion("excellent", { replacement: undefined as unknown as string }),
      false,
    ],
    ["an empty replacement", { currentCapture: CAPTURE }, suggestion("excellent", { replacement: "" }), false],
  ])("with %s offers Apply: %s", (_, state, item, offered) => {
    panel({ ...state, aiResult: { id: "r", suggestions: [item] } });
    expect(button("Preview")).toBeTruthy();
    expect(button("Copy")).toBeTruthy();
    expect(applyButtons()).toHaveLength(offered ? 1 : 0);
  });

  it.each([
    ["preview", "Preview", "Copy"],
    ["copy", "Copy", "Preview"],
  ])("with preferredAction %s highlights %s only", (preferredAction, highlighted, plain) => {
    panel({ aiResult: RESULT, settings: { ...cloneDefaultSettings(), preferredAction } });
    const first = items()[0];
    expect(button(highlighted, first).className).toBe("primary");
    expect(button(plain, first).className).toBe("");
  });

  it("copies the replacement, or the form when there is none, and confirms", async () => {
    const p = panel({
      aiResult: {
        suggestions: [
          suggestion("excellent", { replacement: "really excellent" }),
          suggestion("superb", { replacement: "" }),
        ],
      },
    });
    fireEvent.click(button("Copy", items()[0]));
    await p.settle();
    fireEvent.click(button("Copy", items()[1]));
    await p.settle();
    expect(p.bridge!.commands("copy_text").map((c) => c.args)).toEqual([
      { text: "really excellent" },
      { text: "superb" },
    ]);
    expect(p.state().statusText).toBe("Copied. Paste it where you want it.");
  });

  it("applies, disables every Apply and offers undo; undo restores and enables them again", async () => {
    const p = panel({ aiResult: RESULT, currentCapture: CAPTURE });
    fireEvent.click(applyButtons()[1]);
    await p.settle();
    expect(p.bridge!.commands("apply_text").map((c) => c.args)).toEqual([{ replacement: "superb", undo: false }]);
    expect(p.state()).toMatchObject({
      undoAvailable: true,
      statusText: "Applied. Undo is available while the target is unchanged.",
    });
    expect(applyButtons().map((b) => b.disabled)).toEqual([true, true]);

    fireEvent.click(button("Undo last replacement"));
    await p.settle();
    expect(p.bridge!.commands("apply_text").at(-1)!.args).toEqual({ replacement: "", undo: true });
    expect(p.state()).toMatchObject({ undoAvailable: false, statusText: "Original text restored." });
    expect(applyButtons().map((b) => b.disabled)).toEqual([false, false]);
    expect(screen.queryByRole("button", { name: "Undo last replacement" })).toBeNull();
  });

  it("keeps undo unavailable after a failed apply, and available after a failed undo", async () => {
    const p = panel({ aiResult: RESULT, currentCapture: CAPTURE });
    p.bridge!.handle("apply_text", () => {
      throw new Error("Capture a selection first");
    });
    fireEvent.click(applyButtons()[0]);
    await p.settle();
    expect(p.state()).toMatchObject({ undoAvailable: false, statusText: "Capture a selection first" });

    act(() => p.page.state.set({ undoAvailable: true }));
    fireEvent.click(button("Undo last replacement"));
    await p.settle();
    expect(p.state()).toMatchObject({ undoAvailable: true, statusText: "Capture a selection first" });
  });

  it("while busy disables Apply only", () => {
    panel({ aiResult: RESULT, currentCapture: CAPTURE, busy: true });
    expect(applyButtons().map((b) => b.disabled)).toEqual([true, true]);
    for (const name of ["Preview", "Copy"]) expect(button(name, items()[0]).disabled).toBe(false);
    expect((within(items()[0]).getByRole("combobox") as HTMLSelectElement).disabled).toBe(false);
  });

  it("previews the passage with the replacement marked in place of the selection, once below the list", () => {
    const p = panel({ aiResult: RESULT });
    fireEvent.click(button("Preview", items()[0]));
    fireEvent.click(button("Preview", items()[1]));
    const previews = document.querySelectorAll(".preview");
    expect(previews).toHaveLength(1);
    const preview = previews[0] as HTMLElement;
    expect(within(preview).getByText("Replacement preview").tagName).toBe("STRONG");
    expect(preview.querySelector("p")!.innerHTML).toBe("The results were <mark>superb</mark>.");
    expect(preview.previousElementSibling!.className).toBe("suggestion");
    fireEvent.click(button("Close", preview));
    expect(document.querySelector(".preview")).toBeNull();
    expect(p.state().previewSuggestion).toBeNull();
  });

  it("outside a context previews the example, or says there is none", () => {
    panel({ aiResult: RESULT }, { previewInContext: false, assistant: false });
    fireEvent.click(button("Preview", items()[0]));
    expect(document.querySelector(".preview p")!.textContent).toBe("The results were excellent.");
    fireEvent.click(button("Preview", items()[1]));
    expect(document.querySelector(".preview p")!.textContent).toBe("No sentence preview is supported for this sense.");
  });

  it("without a result shows only the preview and undo", () => {
    panel({ aiResult: null, previewSuggestion: suggestion("excellent"), undoAvailable: true });
    expect(items()).toHaveLength(0);
    expect(document.querySelector(".preview")).not.toBeNull();
    expect(button("Undo last replacement")).toBeTruthy();
  });
});
