// The page's side of the desktop object, driven from a test.
import type { Page } from "playwright-core";

export type Outcome = { ok: true; value: unknown } | { ok: false; error: unknown };

/** Calls a command as the page does; the outcome instead of a rejection. */
export function invoke(page: Page, name: string, args: unknown = {}): Promise<Outcome> {
  return page.evaluate(
    ([n, a]) =>
      (window as unknown as { quilloryDesktop: { invoke(n: string, a: unknown): Promise<unknown> } }).quilloryDesktop
        .invoke(n as string, a)
        .then((value) => ({ ok: true as const, value }), (error) => ({ ok: false as const, error })),
    [name, args] as const,
  );
}

/** From now on, the page keeps the payloads of the event; read them with `received`. */
export async function listen(page: Page, event: string): Promise<void> {
  await page.evaluate(async (name) => {
    const w = window as unknown as {
      quilloryDesktop: {
        invoke(n: string, a: unknown): Promise<unknown>;
        transformCallback(fn: (m: { payload: unknown }) => void): number;
      };
      received?: Record<string, unknown[]>;
    };
    const store = (w.received ??= {});
    store[name] = [];
    const handler = w.quilloryDesktop.transformCallback((m) => store[name].push(m.payload));
    await w.quilloryDesktop.invoke("plugin:event|listen", { event: name, target: { kind: "Any" }, handler });
  }, event);
}

export function received(page: Page, event: string): Promise<unknown[]> {
  return page.evaluate((name) => (window as unknown as { received: Record<string, unknown[]> }).received[name], event);
}
