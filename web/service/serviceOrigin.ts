import { checkServiceOrigin } from "./origin";

/** The service the page talks to, fixed when the page is built. */
export const serviceOrigin = checkServiceOrigin(__SERVICE_ORIGIN__);

/** The public page of a word on the service. */
export function wordPageUrl(slug: string): string {
  return `${serviceOrigin}/words/${encodeURIComponent(slug)}`;
}
