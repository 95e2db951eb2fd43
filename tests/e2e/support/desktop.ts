// The page's way into the program, driven from a test: window.quilloryDesktop.
import type { Page } from "playwright-core";

export type Outcome = { ok: true; value: unknown } | { ok: false; error: unknown };

interface Desktop {
  invoke(name: string, args?: unknown): Promise<unknown>;
  transformCallback(fn: (message: unknown) => void, once?: boolean): number;
}

/** Calls a command from the page and tells how it ended. */
export function invoke(page: Page, name: string, args: unknown = {}): Promise<Outcome> {
  return page.evaluate(
    ([n, a]) =>
      (window as unknown as { quilloryDesktop: Desktop }).quilloryDesktop.invoke(n as string, a).then(
        (value) => ({ ok: true as const, value }),
        (error) => ({ ok: false as const, error }),
      ),
    [name, args] as const,
  );
}

/** Subscribes the page to an event; what arrives collects in window.received[event]. */
export async function listen(page: Page, event: string): Promise<number> {
  return page.evaluate(async (name) => {
    const w = window as unknown as { quilloryDesktop: Desktop; received?: Record<string, unknown[]> };
    w.received ??= {};
    const list = (w.received[name] = [] as unknown[]);
    const handler = w.quilloryDesktop.transformCallback((message) =>
      list.push((message as { payload: unknown }).payload),
    );
    return (await w.quilloryDesktop.invoke("plugin:event|listen", {
      event: name,
      target: { kind: "Any" },
      handler,
    })) as number;
  }, event);
}

/** The payloads the page has received for the event so far. */
export function received(page: Page, event: string): Promise<unknown[]> {
  return page.evaluate((name) => (window as unknown as { received: Record<string, unknown[]> }).received[name], event);
}
