import { cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { buildInstruction } from "../assistant/instruction";
import type { AiResult } from "../service/records";
import { cloneDefaultSettings } from "../settings/model";
import { mainWindow, settle } from "../testing/mainWindow";
import { RoutedService } from "../testing/routedService";

afterEach(cleanup);

const INSTRUCTION = buildInstruction(cloneDefaultSettings());

const RESULT: AiResult = {
  id: "r1",
  summary: "Two ways to say it.",
  suggestions: [
    {
      form: "excellent",
      word: "excellent",
      register: "neutral",
      definition: "Extremely good.",
      effect: "Stronger.",
      example: "It was excellent.",
      limitation: "",
      replacement: "excellent",
      senseId: "e1",
    },
    {
      form: "superb",
      word: "superb",
      register: "formal",
      definition: "Of the highest quality.",
      effect: "Warmer.",
      example: "",
      limitation: "",
      replacement: "superb",
      senseId: "s1",
    },
  ],
};

async function tool(section: string, options: { service?: RoutedService; signedIn?: boolean } = {}) {
  const service = options.service ?? new RoutedService().on("POST ai", RESULT);
  const setup = await mainWindow({ service, signedIn: options.signedIn ?? true });
  fireEvent.click(screen.getByRole("button", { name: new RegExp(`${section}$`) }));
  await settle();
  return { ...setup, service };
}

const find = () =>
  screen.getByRole<HTMLButtonElement>("button", { name: /^(Find alternatives|Finding the right words…)$/ });
const status = () => screen.getByRole("status").textContent;
const context = () => screen.getByRole<HTMLTextAreaElement>("textbox", { name: "Writing context" });
const submit = async () => {
  fireEvent.click(find());
  await settle();
};

function select(start: number, end: number) {
  context().focus();
  context().setSelectionRange(start, end);
  fireEvent.select(context());
}

describe("Mood & Intensity", () => {
  it("sends the mood, the intensity setting, the context and the instruction, and shows the result", async () => {
    const { service } = await tool("Mood & Intensity");
    expect(screen.getByText("Precision over embellishment.")).toBeTruthy();
    expect(screen.getByLabelText<HTMLInputElement>("Mood or feeling").value).toBe("Quiet dread");
    await submit();
    const [body] = service.exchanges.filter((e) => e.route === "POST ai").map((e) => e.body);
    expect(JSON.stringify(body)).toBe(
      JSON.stringify({ tool: "mood", mood: "Quiet dread", intensity: null, context: "", instruction: INSTRUCTION }),
    );
    expect(screen.getByText("Two ways to say it.")).toBeTruthy();
    expect(screen.queryByText("Precision over embellishment.")).toBeNull();
    // Outside Writing Studio the preview shows the suggestion's example.
    fireEvent.click(screen.getAllByRole("button", { name: "Preview" })[0]);
    expect(document.querySelector(".preview p")!.textContent).toBe("It was excellent.");
  });

  it("sets the intensity through the settings, which ends a running request and its result", async () => {
    const service = new RoutedService().hang("POST ai");
    const { page, saved } = await tool("Mood & Intensity", { service });
    fireEvent.click(find());
    await settle();
    expect(find().textContent).toBe("Finding the right words…");
    const running = page.actionController!;
    fireEvent.change(screen.getByLabelText("Intensity"), { target: { value: "3" } });
    await settle();
    expect(running.signal.aborted).toBe(true);
    expect((saved.at(-1)!.settings as { intensity: unknown }).intensity).toBe(3);
    expect(status()).toBe("");

    service.on("POST ai", RESULT);
    await submit();
    expect(service.sent("POST ai").at(-1).intensity).toBe(3);
    fireEvent.change(screen.getByLabelText("Intensity"), { target: { value: "" } });
    await settle();
    expect((saved.at(-1)!.settings as { intensity: unknown }).intensity).toBeNull();
  });

  it("refuses while assistance is paused, sends nothing and keeps the result shown", async () => {
    const { service, page } = await tool("Mood & Intensity");
    await submit();
    page.state.set({ settings: { ...page.state.get().settings, paused: true } });
    await settle();
    expect(find().disabled).toBe(false);
    await submit();
    expect(status()).toBe("AI assistance is paused. Resume it in Settings.");
    expect(service.sent("POST ai")).toHaveLength(1);
    expect(screen.getByText("Two ways to say it.")).toBeTruthy();
  });

  it("ends the request and clears the result when the mood is edited, silently", async () => {
    const { page, service } = await tool("Mood & Intensity");
    await submit();
    service.hang("POST ai");
    fireEvent.click(find());
    await settle();
    const running = page.actionController!;
    fireEvent.change(screen.getByLabelText("Mood or feeling"), { target: { value: "Calm" } });
    await settle();
    expect(running.signal.aborted).toBe(true);
    expect(page.state.get()).toMatchObject({ moodText: "Calm", aiResult: null, busy: false, statusText: "" });
  });

  it("is not offered while nobody is signed in", async () => {
    await tool("Mood & Intensity", { signedIn: false });
    expect(find().disabled).toBe(true);
  });
});

describe("Word Comparison", () => {
  it.each<[string, string[] | null]>([
    ["ominous, foreboding", ["ominous", "foreboding"]],
    ["ominous,, foreboding", ["ominous", "foreboding"]],
    ["ominous, foreboding,", ["ominous", "foreboding"]],
    ["Ice cream , ice cream", ["Ice cream", "ice cream"]],
    ["a, b, c, d, e", ["a", "b", "c", "d", "e"]],
    ["a, b, c, d, e, f", null],
    ["ominous", null],
  ])("%j compares %j", async (typed, words) => {
    const { service, page } = await tool("Word Comparison");
    page.state.set({ aiResult: RESULT });
    fireEvent.change(screen.getByLabelText("Two to five words, separated by commas"), { target: { value: typed } });
    await submit();
    if (words) {
      expect(service.sent("POST ai")).toEqual([{ tool: "compare", words, context: "", instruction: INSTRUCTION }]);
    } else {
      expect(service.sent("POST ai")).toEqual([]);
      expect(status()).toBe("Enter two to five words, separated by commas.");
      expect(page.state.get()).toMatchObject({ aiResult: null, lastSent: null });
    }
  });

  it("records the whole request before it goes out, indented, also when it fails", async () => {
    const service = new RoutedService().on("POST ai", () => ({
      status: 503,
      body: { error: "The model is resting." },
    }));
    const { page } = await tool("Word Comparison", { service });
    fireEvent.change(context(), { target: { value: "A storm." } });
    await submit();
    expect(status()).toBe("The model is resting.");
    expect(page.state.get().lastSent).toMatchObject({ tool: "compare", at: expect.any(String) });
    expect(page.state.get().lastSent!.passage).toBe(
      `{\n  "tool": "compare",\n  "words": [\n    "ominous",\n    "foreboding"\n  ],\n  "context": "A storm.",\n  "instruction": ${JSON.stringify(INSTRUCTION)}\n}`,
    );
  });
});

describe("Writing Studio", () => {
  const PASSAGE = "The results were very good.";

  it("sends the passage with the selection and previews the replacement in place", async () => {
    const { service } = await tool("Writing Studio");
    expect(screen.getByText("Nothing selected yet. · 0/400")).toBeTruthy();
    fireEvent.change(context(), { target: { value: PASSAGE } });
    select(17, 26);
    expect(screen.getByText("Selected: “very good” · 27/400")).toBeTruthy();
    await submit();
    expect(service.sent("POST ai")).toEqual([
      { tool: "refine", passage: PASSAGE, start: 17, end: 26, instruction: INSTRUCTION },
    ]);
    fireEvent.click(screen.getAllByRole("button", { name: "Preview" })[1]);
    const preview = document.querySelector(".preview p")!;
    expect(preview.textContent).toBe("The results were superb.");
    expect(preview.querySelector("mark")!.textContent).toBe("superb");
  });

  it("refuses a caret without a selection, and sends a whole 400-unit selection unchanged", async () => {
    const { service } = await tool("Writing Studio");
    fireEvent.change(context(), { target: { value: PASSAGE } });
    select(5, 5);
    await submit();
    expect(status()).toBe("Select a word or phrase in the context field.");
    expect(service.sent("POST ai")).toEqual([]);

    const long = "word ".repeat(80);
    fireEvent.change(context(), { target: { value: long } });
    select(0, 400);
    await submit();
    expect(service.sent("POST ai")[0]).toMatchObject({ passage: long, start: 0, end: 400 });
  });

  it("counts a character outside the basic plane as two", async () => {
    await tool("Writing Studio");
    fireEvent.change(context(), { target: { value: "a𝒳b" } });
    expect(screen.getByText("Nothing selected yet. · 4/400")).toBeTruthy();
  });

  it("ends the request when the selection moves, and typing also ends a running suggestion", async () => {
    const service = new RoutedService().hang("POST ai");
    const { page } = await tool("Writing Studio", { service });
    fireEvent.change(context(), { target: { value: PASSAGE } });
    select(17, 26);
    fireEvent.click(find());
    await settle();
    const running = page.actionController!;
    select(17, 21);
    await settle();
    expect(running.signal.aborted).toBe(true);
    expect(page.state.get().contextSelection).toEqual({ start: 17, end: 21 });

    const generation = page.runner.generation;
    fireEvent.change(context(), { target: { value: `${PASSAGE} More.` } });
    expect(page.runner.generation).toBe(generation + 1);
  });

  it("forgets the passage and the last request on navigation", async () => {
    const { page } = await tool("Writing Studio");
    fireEvent.change(context(), { target: { value: PASSAGE } });
    select(17, 26);
    await submit();
    fireEvent.click(screen.getByRole("button", { name: /Writing Studio$/ }));
    await settle();
    expect(context().value).toBe("");
    expect(page.state.get()).toMatchObject({ lastSent: null, aiResult: null });
    // The stored selection now lies outside the empty text: nothing is selected.
    await submit();
    expect(status()).toBe("Select a word or phrase in the context field.");
  });
});

describe("the last-sent viewer on the Settings page", () => {
  it("shows this window's record, or that nothing is retained", async () => {
    const { page } = await tool("Settings");
    expect(screen.getByText("No text retained in this window.")).toBeTruthy();
    page.state.set({ lastSent: { tool: "mood", passage: '{\n  "tool": "mood"\n}', at: "10:42:07" } });
    await settle();
    expect(screen.getByText("10:42:07 · mood")).toBeTruthy();
    expect(document.querySelector("details pre")!.textContent).toBe('{\n  "tool": "mood"\n}');
  });
});
