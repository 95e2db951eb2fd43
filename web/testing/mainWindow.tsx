// The main window rendered whole, as it starts: settings loaded, the account checked, and the
// service answering by route.
import { act, render } from "@testing-library/react";
import { App } from "../App";
import type { Page } from "../app/page";
import type { AccountUser } from "../service/records";
import { TOKEN_A } from "./memoryCredentials";
import { RoutedService } from "./routedService";
import { testPage } from "./testPage";

export const USER: AccountUser = { id: 7, display_name: "Ada Lovelace" };

const NOTHING_FOUND = { hits: [], total: 0, facets: {} };

/** A task for the views to catch up; given a page, first its settings saves and the echoes they send. */
export const settle = (page?: Page) =>
  act(async () => {
    if (page) await page.settingsWrites(async () => {});
    await new Promise((resolve) => setTimeout(resolve, 0));
  });

export async function mainWindow(
  options: { signedIn?: boolean; service?: RoutedService; desktop?: boolean; userAgent?: string } = {},
) {
  const { signedIn = true, service = new RoutedService(), desktop = true, userAgent } = options;
  service.fallback("GET me", { user: USER }).fallback("POST search", NOTHING_FOUND);
  const setup = testPage({ desktop, token: signedIn ? TOKEN_A : null, transport: service.transport, userAgent });
  const view = render(<App page={setup.page} />);
  await settle();
  await settle();
  return { ...setup, service, view };
}
