// Driving the page as a user does, with the mouse and the keyboard, in a way that Qt's Chromium
// 102 understands (playwright-core's own visibility checks need a newer one).
import type { Page } from "playwright-core";

/** The element matching the selector whose text is exactly `text` (or the first one without a text). */
async function centreOf(page: Page, selector: string, text?: string): Promise<{ x: number; y: number }> {
  const handle = await page.waitForFunction(
    ([s, t]) => {
      const found = [...document.querySelectorAll<HTMLElement>(s)].find(
        (e) => t === undefined || e.textContent?.trim() === t,
      );
      if (!found) return null;
      found.scrollIntoView({ block: "center" });
      const r = found.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    },
    [selector, text] as const,
    { timeout: 15_000 },
  );
  return (await handle.jsonValue())!;
}

export async function click(page: Page, selector: string, text?: string): Promise<void> {
  const { x, y } = await centreOf(page, selector, text);
  await page.mouse.click(x, y);
}

/** Clicks the field and types into it, after selecting what it held. */
export async function type(page: Page, selector: string, text: string): Promise<void> {
  await click(page, selector);
  await page.keyboard.press("Control+A");
  await page.keyboard.type(text);
}

/** Picks the option of a choice list with the keyboard, as a user does without a mouse. */
export async function choose(page: Page, selector: string, optionText: string): Promise<void> {
  const steps = await page.evaluate(
    ([s, t]) => {
      const list = document.querySelector<HTMLSelectElement>(s)!;
      list.focus();
      return [...list.options].findIndex((o) => o.text === t) - list.selectedIndex;
    },
    [selector, optionText] as const,
  );
  for (let i = 0; i < Math.abs(steps); i++) await page.keyboard.press(steps > 0 ? "ArrowDown" : "ArrowUp");
}

/** A selector for the control (`select`, `input`) inside the label that begins with this text. */
async function labelled(page: Page, label: string, control: string): Promise<string> {
  const id = `${control}-${label.toLowerCase().replace(/[^a-z]+/g, "-")}`;
  await page.evaluate(
    ([l, c, i]) => {
      const found = [...document.querySelectorAll("label")].find((e) => e.firstChild?.textContent === l);
      found!.querySelector(c)!.id = i;
    },
    [label, control, id] as const,
  );
  return `#${id}`;
}

export const listLabelled = (page: Page, label: string) => labelled(page, label, "select");
export const fieldLabelled = (page: Page, label: string) => labelled(page, label, "input");

export async function waitForText(page: Page, selector: string, text: string, ms = 15_000): Promise<void> {
  await page.waitForFunction(
    ([s, t]) => [...document.querySelectorAll(s)].some((e) => e.textContent === t),
    [selector, text] as const,
    { timeout: ms },
  );
}

/** Waits for the window's status line to read exactly this. */
export async function statusReads(page: Page, text: string): Promise<void> {
  await page.waitForFunction((expected) => document.querySelector('[role="status"]')?.textContent === expected, text, {
    timeout: 15_000,
  });
}
