import type { Page } from "../app/page";
import { dismissCapture } from "../assistant/capture";
import type { SectionName } from "./sections";

/** Every move to a section, also to the current one, first forgets the capture and ends what runs. */
export function navigate(page: Page, section: SectionName): void {
  dismissCapture(page);
  page.state.set({ section });
}
